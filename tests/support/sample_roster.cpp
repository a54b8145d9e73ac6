/*
 * Writes OneRoster-style CSV files into a folder: either a whole generated roster or single files
 * with given rows. Names are picked from two fixed tables by arithmetic on the school, class and
 * pupil numbers, so the Sample* functions give back exactly what WriteSampleRoster wrote for the
 * same numbers. Every file goes through Out, which writes the header first and ends each UTF-8
 * line with CRLF. A single counter numbers roles and enrollments together.
 */
#include "tests/support/sample_roster.h"

#include <QDir>
#include <QFile>
#include <array>
#include <stdexcept>

#include "record/class_list/class_list.h"

namespace minaton::testing {

// The header's extern declarations, seen first, give these constants the external linkage that a
// const at namespace scope would otherwise lack.
const char kManifestHeader[] = "propertyName,value";
const char kUsersHeader[] =
    "sourcedId,status,dateLastModified,enabledUser,username,userIds,givenName,familyName,"
    "middleName,identifier,email,sms,phone,agentSourcedIds,grades,password,userMasterIdentifier,"
    "resourceSourcedIds,preferredGivenName,preferredMiddleName,preferredFamilyName,"
    "primaryOrgSourcedId,pronouns,metadata.jp.kanaGivenName,metadata.jp.kanaFamilyName,"
    "metadata.jp.kanaMiddleName,metadata.jp.homeClass";
const char kRolesHeader[] =
    "sourcedId,status,dateLastModified,userSourcedId,roleType,role,beginDate,endDate,"
    "orgSourcedId,userProfileSourcedId";
const char kEnrollmentsHeader[] =
    "sourcedId,status,dateLastModified,classSourcedId,schoolSourcedId,userSourcedId,role,primary,"
    "beginDate,endDate";
const char kClassesHeader[] =
    "sourcedId,status,dateLastModified,title,grades,courseSourcedId,classCode,classType,location,"
    "schoolSourcedId,termSourcedIds,subjects,subjectCodes,periods";
const char kOrgsHeader[] = "sourcedId,status,dateLastModified,name,type,identifier,parentSourcedId";
const char kSessionsHeader[] =
    "sourcedId,status,dateLastModified,title,type,startDate,endDate,parentSourcedId,schoolYear";

namespace {

struct Name {
    const char* written;
    const char* kana;  // katakana, as schools' systems keep it
};
constexpr std::array<Name, 10> kFamilies = {{{"山田", "ヤマダ"},
                                             {"鈴木", "スズキ"},
                                             {"佐藤", "サトウ"},
                                             {"田中", "タナカ"},
                                             {"高橋", "タカハシ"},
                                             {"伊藤", "イトウ"},
                                             {"渡辺", "ワタナベ"},
                                             {"中村", "ナカムラ"},
                                             {"小林", "コバヤシ"},
                                             {"加藤", "カトウ"}}};
constexpr std::array<Name, 12> kGiven = {{{"太郎", "タロウ"},
                                          {"花子", "ハナコ"},
                                          {"一郎", "イチロウ"},
                                          {"さくら", "サクラ"},
                                          {"健太", "ケンタ"},
                                          {"結衣", "ユイ"},
                                          {"翔", "ショウ"},
                                          {"葵", "アオイ"},
                                          {"大輝", "ダイキ"},
                                          {"美咲", "ミサキ"},
                                          {"蓮", "レン"},
                                          {"陽菜", "ヒナ"}}};

// Four classes to a grade: klass 0 to 3 is grade 1, klass 5 is grade 2, klass 19 is grade 5.
int Grade(int klass) { return 1 + klass / 4; }

// No randomness: school 1, class 0, pupil 0 takes (7 + 0 + 0) % 10, the eighth family, and each
// next pupil in a class takes the next family.
const Name& FamilyOf(int school, int klass, int pupil) {
    return kFamilies[std::size_t(school * 7 + klass * 3 + pupil) % kFamilies.size()];
}
// School 1, class 0, pupil 0 takes (1 + 0 + 0) % 12, the second entry. Each further pupil moves
// five places, and since 5 and 12 share no factor, twelve pupils in a row get twelve different
// given names.
const Name& GivenOf(int school, int klass, int pupil) {
    return kGiven[std::size_t(school + klass + pupil * 5) % kGiven.size()];
}

// Two digits with a leading zero: school 3 gives org-s03.
QString SchoolId(int school) { return QStringLiteral("org-s%1").arg(school, 2, 10, QChar(u'0')); }

// A users.csv row of the standard's columns.
QString UserRow(const QString& id, const QString& username, const Name& given, const Name& family,
                const QString& grade, const QString& school, const QString& homeClass,
                const QString& agents) {
    // Placeholders follow the header's 27 columns in order. %2 appears as the username and in the
    // e-mail, and %7 appears in the e-mail and as primaryOrgSourcedId. The first arg call fills %1
    // to %8 and leaves the lowest remaining ones, %9 and %10, for the second call: the kana family
    // name and the home class.
    return QStringLiteral(
               "%1,,,true,%2,,%3,%4,,,%2@%7.minato.example.jp,,,%5,%6,,,,,,,%7,,%8,%9,,%10")
        .arg(id, username, QString::fromUtf8(given.written), QString::fromUtf8(family.written),
             agents, grade, school, QString::fromUtf8(given.kana))
        .arg(QString::fromUtf8(family.kana), homeClass);
}

// Owns one CSV file for the length of a scope. Opening truncates, so an existing file is replaced,
// and a file that cannot be opened throws. The QFile closes when Out is destroyed.
class Out {
public:
    Out(const QString& folder, const char* name, const char* header)
        : file_(QDir(folder).filePath(QString::fromLatin1(name))) {
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            throw std::runtime_error("cannot write the sample roster");
        }
        Line(QString::fromLatin1(header));
    }
    // Nothing is quoted; the row goes out as given, so its cells must not hold commas or line
    // breaks.
    void Line(const QString& row) { file_.write(row.toUtf8() + "\r\n"); }

private:
    QFile file_;
};

}  // namespace

// School 1, klass 0 gives class-s01-1; the class number is not padded.
QString SampleClassId(int school, int klass) {
    return QStringLiteral("class-s%1-%2").arg(school, 2, 10, QChar(u'0')).arg(klass + 1);
}

// klass 5 gives grade 1 + 5/4 = 2 and class 5 % 4 + 1 = 2, so 2年2組.
QString SampleClassTitle(int klass) {
    return QStringLiteral("%1年%2組").arg(Grade(klass)).arg(klass % 4 + 1);
}

// All three numbers are padded to two digits and counted from 1: (1, 0, 0) gives stu-s01-c01-n01.
QString SamplePupilId(int school, int klass, int pupil) {
    return QStringLiteral("stu-s%1-c%2-n%3")
        .arg(school, 2, 10, QChar(u'0'))
        .arg(klass + 1, 2, 10, QChar(u'0'))
        .arg(pupil + 1, 2, 10, QChar(u'0'));
}

QString SamplePupilName(int school, int klass, int pupil) {
    return QString::fromUtf8(FamilyOf(school, klass, pupil).written) + QLatin1Char(' ') +
           QString::fromUtf8(GivenOf(school, klass, pupil).written);
}

QString SamplePupilKana(int school, int klass, int pupil) {
    // The tables keep katakana; family and given readings are joined by one space and passed
    // through AsHiragana.
    return AsHiragana(QString::fromUtf8(FamilyOf(school, klass, pupil).kana) + QLatin1Char(' ') +
                      QString::fromUtf8(GivenOf(school, klass, pupil).kana));
}

void WriteSampleRoster(const QString& folder, const SampleRoster& plan) {
    // Makes the folder and any missing parents. The manifest marks these six files bulk and every
    // other file absent.
    QDir().mkpath(folder);
    WriteManifest(
        folder, {QStringLiteral("file.academicSessions,bulk"), QStringLiteral("file.classes,bulk"),
                 QStringLiteral("file.orgs,bulk"), QStringLiteral("file.users,bulk"),
                 QStringLiteral("file.roles,bulk"), QStringLiteral("file.enrollments,bulk")});
    Out sessions(folder, "academicSessions.csv", kSessionsHeader);
    sessions.Line(QStringLiteral("year-2026,,,2026年度,schoolYear,2026-04-01,2027-03-31,,2026"));
    Out orgs(folder, "orgs.csv", kOrgsHeader);
    orgs.Line(QStringLiteral("org-board,,,みなと市教育委員会,district,,"));
    Out classes(folder, "classes.csv", kClassesHeader);
    Out users(folder, "users.csv", kUsersHeader);
    Out roles(folder, "roles.csv", kRolesHeader);
    Out enrollments(folder, "enrollments.csv", kEnrollmentsHeader);
    // One counter serves roles and enrollments alike, so no two rows of the two files share a
    // number. The first teacher gets role-1 and enr-2; the first pupil gets role-3, that pupil's
    // guardian role-4, and the pupil's enrollment enr-5.
    int number = 0;
    const auto role = [&](const QString& user, const char* what, const QString& school) {
        roles.Line(QStringLiteral("role-%1,,,%2,primary,%3,,,%4,")
                       .arg(++number)
                       .arg(user, QString::fromLatin1(what), school));
    };
    const auto enrol = [&](const QString& klass, const QString& school, const QString& user,
                           const char* what) {
        enrollments.Line(QStringLiteral("enr-%1,,,%2,%3,%4,%5,true,2026-04-01,")
                             .arg(++number)
                             .arg(klass, school, user, QString::fromLatin1(what)));
    };
    for (int school = 1; school <= plan.schools; ++school) {
        const QString schoolId = SchoolId(school);
        // Each school is an org under the district row, and its identifier is 13000 plus its
        // number: 13001 for school 1.
        orgs.Line(QStringLiteral("%1,,,みなと第%2小学校,school,%3,org-board")
                      .arg(schoolId)
                      .arg(school)
                      .arg(13000 + school));
        for (int klass = 0; klass < plan.classesPerSchool; ++klass) {
            const QString classId = SampleClassId(school, klass);
            const QString grade = QStringLiteral("P%1").arg(Grade(klass));
            // The course id is built from the grade code, so class 0 of every school is in
            // course-P1. Every class is tied to the one school-year session.
            classes.Line(QStringLiteral("%1,,,%2,%3,course-%4,,homeroom,,%5,year-2026,,,")
                             .arg(classId, SampleClassTitle(klass), grade, grade, schoolId));
            const QString teacher = QStringLiteral("tea-%1").arg(classId);
            // A teacher's name comes from the tables by class and school number alone. Teachers
            // get no grade, home class or agents.
            users.Line(UserRow(teacher, teacher, kGiven[std::size_t(klass) % kGiven.size()],
                               kFamilies[std::size_t(school) % kFamilies.size()], {}, schoolId, {},
                               {}));
            role(teacher, "teacher", schoolId);
            enrol(classId, schoolId, teacher, "teacher");
            for (int pupil = 0; pupil < plan.pupilsPerClass; ++pupil) {
                const QString id = SamplePupilId(school, klass, pupil);
                // A left-out pupil is skipped whole: no user row, no roles, no enrollment and no
                // guardian.
                if (plan.leftOut.count(id) != 0) continue;
                const QString guardian = QStringLiteral("gua-") + id;
                // The guardian shares the pupil's family name, and each of the two points at the
                // other through agentSourcedIds.
                const Name& family = FamilyOf(school, klass, pupil);
                users.Line(UserRow(id, id, GivenOf(school, klass, pupil), family, grade, schoolId,
                                   classId, guardian));
                users.Line(UserRow(guardian, guardian, kGiven[std::size_t(pupil) % kGiven.size()],
                                   family, {}, schoolId, {}, id));
                // Guardians get a role but no enrollment; only the pupil is enrolled in the class.
                role(id, "student", schoolId);
                role(guardian, "guardian", schoolId);
                enrol(classId, schoolId, id, "student");
            }
        }
    }
}

// Rows are written verbatim after the header, and the folder is made if it is missing.
void WriteRosterFile(const QString& folder, const char* name, const char* header,
                     const QStringList& rows) {
    QDir().mkpath(folder);
    Out out(folder, name, header);
    for (const QString& row : rows) out.Line(row);
}

void WriteManifest(const QString& folder, const QStringList& given) {
    // The version rows come first, then one row for each of sixteen file kinds in a fixed order,
    // then the two source-system rows.
    QStringList rows{QStringLiteral("manifest.version,1.0"),
                     QStringLiteral("oneroster.version,1.2")};
    const QStringList files = {QStringLiteral("file.academicSessions"),
                               QStringLiteral("file.categories"),
                               QStringLiteral("file.classes"),
                               QStringLiteral("file.classResources"),
                               QStringLiteral("file.courses"),
                               QStringLiteral("file.courseResources"),
                               QStringLiteral("file.demographics"),
                               QStringLiteral("file.enrollments"),
                               QStringLiteral("file.lineItems"),
                               QStringLiteral("file.orgs"),
                               QStringLiteral("file.resources"),
                               QStringLiteral("file.results"),
                               QStringLiteral("file.roles"),
                               QStringLiteral("file.userProfiles"),
                               QStringLiteral("file.userResources"),
                               QStringLiteral("file.users")};
    for (const QString& file : files) {
        QString value = QStringLiteral("absent");
        // A pair matches on the text before its first comma and gives everything after it, so
        // "file.users,delta" yields the row file.users,delta. When a name is given twice, the last
        // one wins.
        for (const QString& pair : given) {
            if (pair.section(QLatin1Char(','), 0, 0) == file) {
                value = pair.section(QLatin1Char(','), 1);
            }
        }
        rows << file + QLatin1Char(',') + value;
    }
    rows << QStringLiteral("source.systemName,みなと市校務システム")
         << QStringLiteral("source.systemCode,minato-board");
    WriteRosterFile(folder, "manifest.csv", kManifestHeader, rows);
}

}  // namespace minaton::testing
