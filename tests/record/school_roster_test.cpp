// One class taken out of a school's roster into the class list: bulk and delta as the roster's
// manifest says, leavers, renames and joiners, a class chosen out of many, and what is known
// from one import kept for the next, in a real record.
#include "record/class_list/school_roster.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>

#include "record/store/record_store.h"
#include "teacher/desk/teacher_record.h"
#include "tests/support/sample_roster.h"
#include "tests/support/work_dir.h"

namespace minaton {
namespace {

using testing::SamplePupilId;
using testing::SamplePupilKana;
using testing::SamplePupilName;

// The class list as "id|name|kana|on or off the tiles", in its order.
QStringList ListNow(TeacherRecord& record) {
    // ClassPupils gives the list in its stored order. Retired pupils stay in it, marked off, so
    // their positions do not shift.
    QStringList lines;
    for (const ClassPupil& pupil : record.ClassPupils()) {
        lines << QStringList{pupil.id, pupil.name, pupil.kana,
                             pupil.retired ? QStringLiteral("off") : QStringLiteral("on")}
                     .join(QLatin1Char('|'));
    }
    return lines;
}

// Builds one line in ListNow's format; on defaults to true, a pupil on the tiles.
QString Line(const QString& id, const QString& name, const QString& kana, bool on = true) {
    return QStringList{id, name, kana, on ? QStringLiteral("on") : QStringLiteral("off")}.join(
        QLatin1Char('|'));
}

// The sample school's class 1年2組 (the second class) as the list has it.
QString SamplePupil(int pupil, bool on = true) {
    // School 1, class index 1 of the sample roster; pupil is counted from 0.
    return Line(SamplePupilId(1, 1, pupil), SamplePupilName(1, 1, pupil),
                SamplePupilKana(1, 1, pupil), on);
}

// All thirty pupils of that class, in order, every one on the tiles.
QStringList WholeSampleClass() {
    QStringList lines;
    for (int pupil = 0; pupil < 30; ++pupil) lines << SamplePupil(pupil);
    return lines;
}

// write builds the roster in the step's folder, and wanted is the class choice passed to
// ImportClass. problem is null when the import must succeed. expected maps the list before the
// step to the list after it.
struct Step {
    const char* what;
    std::function<void(const QString& folder)> write;
    QString wanted;
    const char* problem;  // a part of it; nothing when the roster is taken in
    std::function<QStringList(QStringList before)> expected;
};

// One record lives through all steps, so each import sees what the previous ones left, including a
// class chosen earlier. Each step gets its own folder, roster-i, so no earlier step's files are
// read.
void ImportInTurn(const std::vector<Step>& steps) {
    testing::WorkDir dir;
    TeacherRecord record{ClassSettings{}};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE(step.what);
        const QString folder = QDir::current().filePath(QStringLiteral("roster-%1").arg(i));
        step.write(folder);
        const QStringList before = record.ClassPupils().empty() ? QStringList() : ListNow(record);
        QString problem;
        QString taken;
        // The count returned is not checked here; the list after the step is what each step is
        // judged by.
        record.ImportClass(folder, step.wanted, &problem, &taken);
        if (step.problem != nullptr) {
            EXPECT_TRUE(problem.contains(QString::fromUtf8(step.problem))) << problem.toStdString();
        } else {
            EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        }
        EXPECT_EQ(ListNow(record), step.expected(before));
    }
}

const auto kUnchanged = [](QStringList before) { return before; };

// Writes the sample roster with counts 1, 20 and 30, which these steps treat as one school of
// twenty classes of thirty pupils. Ids in leftOut are omitted.
void SampleSchool(const QString& folder, std::set<QString> leftOut = {}) {
    testing::WriteSampleRoster(folder, {1, 20, 30, std::move(leftOut)});
}

// A users.csv row: id, status, given and family names, their kana.
QString User(const QString& id, const char* status, const char* given, const char* family,
             const char* kanaGiven, const char* kanaFamily) {
    // The id fills %1 twice, as the row's sourcedId and in a later column. The status, names and
    // kana readings come from the arguments, and every other column is fixed.
    return QStringLiteral(
               "%1,%2,2026-05-01T09:00:00Z,true,%1,,%3,%4,,,,,,,P1,,,,,,,org-s01,,%5,%6,,")
        .arg(id, QString::fromUtf8(status), QString::fromUtf8(given), QString::fromUtf8(family),
             QString::fromUtf8(kanaGiven), QString::fromUtf8(kanaFamily));
}

QString Enrolment(const QString& id, const char* status, const QString& klass,
                  const QString& user) {
    // An enrolment row tying user to klass with the student role; the status argument can be
    // tobedeleted to end an enrolment.
    return QStringLiteral("%1,%2,2026-05-01T09:00:00Z,%3,org-s01,%4,student,true,2026-04-01,")
        .arg(id, QString::fromUtf8(status), klass, user);
}

TEST(SchoolRoster, EachRosterFolderLeavesTheClassListItShould) {
    const QString classId = testing::SampleClassId(1, 1);
    const QString joiner = QStringLiteral("stu-new-1");
    // Step one offers twenty classes with none chosen, so the import is refused and the list stays
    // empty. Step two chooses by title. Later steps pass no choice and rely on the one remembered
    // from step two.
    ImportInTurn({
        {"a school's bulk of twenty classes, none chosen: refused with the classes listed",
         [](const QString& folder) { SampleSchool(folder); },
         {},
         "名簿に学級が 20 あります",
         [](QStringList) { return QStringList(); }},
        {"the same with 1年2組 chosen by its title: that class alone",
         [](const QString& folder) { SampleSchool(folder); }, QStringLiteral("1年2組"), nullptr,
         [](QStringList) { return WholeSampleClass(); }},
        {"the same bulk again: nothing changes",
         [](const QString& folder) { SampleSchool(folder); },
         {},
         nullptr,
         kUnchanged},
        {"the next bulk without one pupil: they leave the tiles",
         [](const QString& folder) { SampleSchool(folder, {SamplePupilId(1, 1, 4)}); },
         {},
         nullptr,
         [](QStringList before) {
             // A pupil missing from a bulk keeps their place at index 4 and is only marked off.
             before[4] = SamplePupil(4, false);
             return before;
         }},
        {"a delta: a leaver, a rename with its reading, and a joiner",
         [&](const QString& folder) {
             // A delta changes only what its rows name. Pupil 0 is renamed, pupil 1's enrolment is
             // ended, and the joiner gets a users row plus an active enrolment in this class.
             testing::WriteManifest(folder, {QStringLiteral("file.users,delta"),
                                             QStringLiteral("file.enrollments,delta")});
             testing::WriteRosterFile(
                 folder, "users.csv", testing::kUsersHeader,
                 {User(SamplePupilId(1, 1, 0), "active", "ひかり", "森", "ヒカリ", "モリ"),
                  User(joiner, "active", "新", "青木", "アラタ", "アオキ")});
             testing::WriteRosterFile(
                 folder, "enrollments.csv", testing::kEnrollmentsHeader,
                 {Enrolment(QStringLiteral("enr-x1"), "tobedeleted", classId,
                            SamplePupilId(1, 1, 1)),
                  Enrolment(QStringLiteral("enr-x2"), "active", classId, joiner),
                  // Another class's joiner is none of this class's business.
                  Enrolment(QStringLiteral("enr-x3"), "active", testing::SampleClassId(1, 0),
                            QStringLiteral("stu-new-2"))});
         },
         {},
         nullptr,
         [&](QStringList before) {
             // Names are stored family name first, and the katakana readings become hiragana in
             // the same order. The joiner is appended after the thirty.
             before[0] = Line(SamplePupilId(1, 1, 0), QStringLiteral("森 ひかり"),
                              QStringLiteral("もり ひかり"));
             before[1] = SamplePupil(1, false);
             before << Line(joiner, QStringLiteral("青木 新"), QStringLiteral("あおき あらた"));
             return before;
         }},
        {"users alone, roles and enrolments absent: a rename and a leaver",
         [](const QString& folder) {
             // Users alone, with the others marked absent, still act on this class's members:
             // pupil 2 is renamed and pupil 3, tobedeleted, goes off the tiles.
             testing::WriteManifest(folder, {QStringLiteral("file.users,delta")});
             testing::WriteRosterFile(
                 folder, "users.csv", testing::kUsersHeader,
                 {User(SamplePupilId(1, 1, 2), "active", "みらい", "星野", "ミライ", "ホシノ"),
                  User(SamplePupilId(1, 1, 3), "tobedeleted", "x", "y", "", "")});
         },
         {},
         nullptr,
         [](QStringList before) {
             before[2] = Line(SamplePupilId(1, 1, 2), QStringLiteral("星野 みらい"),
                              QStringLiteral("ほしの みらい"));
             before[3] = SamplePupil(3, false);
             return before;
         }},
        {"a delta for another class than the one chosen: refused, nothing changes",
         [](const QString& folder) {
             // The remembered class is a different one, and a delta cannot start a new class. The
             // refusal names bulk, and the list is untouched.
             testing::WriteManifest(folder, {QStringLiteral("file.enrollments,delta")});
             testing::WriteRosterFile(folder, "enrollments.csv", testing::kEnrollmentsHeader, {});
         },
         testing::SampleClassId(1, 0), "bulk", kUnchanged},
        {"a delta whose joiner has no name anywhere: refused, nothing changes",
         [&](const QString& folder) {
             // The joiner's id appears in no users.csv, so the whole delta is refused. Nothing is
             // partly applied.
             testing::WriteManifest(folder, {QStringLiteral("file.enrollments,delta")});
             testing::WriteRosterFile(
                 folder, "enrollments.csv", testing::kEnrollmentsHeader,
                 {Enrolment(QStringLiteral("enr-y"), "active", classId, QStringLiteral("nobody"))});
         },
         {},
         "users.csv に名前がありません",
         kUnchanged},
        {"the whole class in a bulk again: those back in it come back, the joiner not in it goes",
         [](const QString& folder) { SampleSchool(folder); },
         {},
         nullptr,
         [&](QStringList) {
             // A full bulk puts pupils 1, 3 and 4 back on the tiles. The joiner, absent from it,
             // goes off but keeps its place at the end.
             QStringList lines = WholeSampleClass();
             lines << Line(joiner, QStringLiteral("青木 新"), QStringLiteral("あおき あらた"),
                           false);
             return lines;
         }},
    });
}

TEST(SchoolRoster, AClassIsChosenOutOfAMunicipalitysFortySchools) {
    testing::WorkDir dir;
    const QString folder = QDir::current().filePath(QStringLiteral("board"));
    // Forty schools of six classes make 240 classes, listed school by school. Index 7 is therefore
    // the second school's class index 1, with 30 pupils.
    testing::WriteSampleRoster(folder, {40, 6, 30, {}});
    QString problem;
    const std::vector<RosterClass> classes = RosterClasses(folder, &problem);
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    ASSERT_EQ(classes.size(), 240u);
    EXPECT_EQ(classes[7], (RosterClass{testing::SampleClassId(2, 1), QStringLiteral("1年2組"),
                                       QStringLiteral("小1"), QStringLiteral("みなと第2小学校"),
                                       QStringLiteral("2026"), 30}));

    TeacherRecord record{ClassSettings{}};
    QString taken;
    // Forty schools have a 1年2組: the title alone does not say which.
    EXPECT_EQ(record.ImportClass(folder, QStringLiteral("1年2組"), &problem, &taken), 0u);
    // Forty classes share the title, so the import is refused, returns 0 and lists the candidates,
    // including school 17's class id.
    EXPECT_TRUE(problem.contains(QStringLiteral("「1年2組」という学級が 40 あります")))
        << problem.toStdString();
    EXPECT_TRUE(problem.contains(testing::SampleClassId(17, 1)));
    EXPECT_TRUE(record.ClassPupils().empty());

    problem.clear();
    // Its school's name and its title do.
    EXPECT_EQ(
        record.ImportClass(folder, QStringLiteral("みなと第17小学校 1年2組"), &problem, &taken),
        30u);
    // Naming the school as well picks one class. taken is set to its title alone, and all 30
    // pupils arrive in order.
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    EXPECT_EQ(taken, QStringLiteral("1年2組"));
    const std::vector<ClassPupil> list = record.ClassPupils();
    ASSERT_EQ(list.size(), 30u);
    for (int pupil = 0; pupil < 30; ++pupil) {
        EXPECT_EQ(list[std::size_t(pupil)].id, SamplePupilId(17, 1, pupil));
        EXPECT_EQ(list[std::size_t(pupil)].name, SamplePupilName(17, 1, pupil));
    }
    // Chosen once, the class is the one taken next time without naming it.
    EXPECT_EQ(record.ImportClass(folder, {}, &problem, &taken), 0u);
    // With no class named, the remembered one is imported again. It returns 0, since nobody is
    // added or changed the second time.
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
}

TEST(SchoolRoster, PupilsTheTeacherAddedOrTookOffStayAsTheTeacherLeftThem) {
    testing::WorkDir dir;
    TeacherRecord record{ClassSettings{}};
    const QString folder = QDir::current().filePath(QStringLiteral("school"));
    SampleSchool(folder);
    QString problem;
    QString taken;
    record.ImportClass(folder, QStringLiteral("1年2組"), &problem, &taken);
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    std::vector<ClassPupil> list = record.ClassPupils();
    ClassPupil visitor{QStringLiteral("visitor"),
                       QStringLiteral("来客 さん"),
                       QStringLiteral("らいきゃく さん"),
                       QStringLiteral("sun"),
                       {},
                       30,
                       false};
    list[6].retired = true;
    // Only the added visitor and pupil 6, taken off by hand, are saved. The 31 that follow show
    // the other pupils are kept.
    record.SaveClassPupils({visitor, list[6]});
    // The same school's next bulk: neither the pupil added by hand nor the one taken off the
    // tiles is changed by it.
    SampleSchool(folder);
    // The new bulk still lists pupil 6 and lacks the visitor. Neither is changed, so the count is
    // 0.
    EXPECT_EQ(record.ImportClass(folder, {}, &problem, &taken), 0u);
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    const std::vector<ClassPupil> after = record.ClassPupils();
    ASSERT_EQ(after.size(), 31u);
    EXPECT_TRUE(after[6].retired);
    EXPECT_FALSE(after[30].retired);
}

TEST(SchoolRoster, ABadRosterIsRefusedWithWhatToLookAtAndNothingChanges) {
    const auto manifestWithUsers = [](const QString& folder) {
        testing::WriteManifest(folder, {QStringLiteral("file.users,bulk")});
    };
    // A users.csv of a few columns with these rows.
    const auto usersWith = [&](const QStringList& rows) {
        return [=](const QString& folder) {
            manifestWithUsers(folder);
            testing::WriteRosterFile(folder, "users.csv", "sourcedId,role,givenName,familyName",
                                     rows);
        };
    };
    // Every case must return 0, leave the list empty and give a problem containing the quoted
    // text, which names what to look at.
    struct Case {
        const char* what;
        std::function<void(const QString&)> write;
        QString wanted;
        const char* problem;
    };
    const std::vector<Case> cases = {
        {"the manifest names a file the folder lacks", manifestWithUsers, {}, "users.csv"},
        {"a manifest value of neither kind",
         [](const QString& folder) {
             testing::WriteManifest(folder, {QStringLiteral("file.users,sometimes")});
         },
         {},
         "bulk、delta、absent"},
        {"a class that is not in the roster", [](const QString& folder) { SampleSchool(folder); },
         QStringLiteral("9年9組"), "「9年9組」という学級は名簿にありません"},
        {"a users.csv row without its sourcedId",
         usersWith({QStringLiteral("a1,student,K,M"), QStringLiteral(",student,L,N")}),
         {},
         "users.csv 3行目"},
        {"a users.csv with an id twice",
         usersWith({QStringLiteral("a1,student,K,M"), QStringLiteral("a1,student,L,N")}),
         {},
         "二度"},
        {"students without a role anywhere",
         [&](const QString& folder) {
             manifestWithUsers(folder);
             testing::WriteRosterFile(folder, "users.csv", testing::kUsersHeader,
                                      {User(QStringLiteral("a1"), "", "K", "M", "", "")});
         },
         {},
         "roles.csv"},
        {"classes but nobody enrolled in them",
         [](const QString& folder) {
             SampleSchool(folder);
             QFile::remove(QDir(folder).filePath(QStringLiteral("enrollments.csv")));
             testing::WriteManifest(
                 folder, {QStringLiteral("file.users,bulk"), QStringLiteral("file.classes,bulk")});
         },
         QStringLiteral("1年1組"), "enrollments.csv"},
        {"an enrolment without its user",
         [](const QString& folder) {
             testing::WriteManifest(folder, {QStringLiteral("file.enrollments,bulk")});
             testing::WriteRosterFile(folder, "enrollments.csv", testing::kEnrollmentsHeader,
                                      {QStringLiteral("e1,,,c1,org,,student,true,,")});
         },
         QStringLiteral("c1"), "enrollments.csv 2行目"},
        {"a pupil's name with a control character",
         usersWith({QStringLiteral("a1,student,K,M"), QStringLiteral("a2,student,L\u0007,N")}),
         {},
         "制御文字"},
        {"a class of nobody",
         [](const QString& folder) {
             // Counts of 1, 2 and 0 give classes that exist but hold no pupils.
             testing::WriteSampleRoster(folder, {1, 2, 0, {}});
         },
         QStringLiteral("1年1組"), "一人も"},
        {"a quote left open to the end of a large file",
         usersWith({QStringLiteral("a1,student,\"K") + QStringLiteral(",x\n").repeated(400000)}),
         {},
         "引用符"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        testing::WorkDir dir;
        // A fresh work folder and record for every case, so no class remembered by one case
        // affects the next.
        TeacherRecord record{ClassSettings{}};
        const QString folder = QDir::current().filePath(QStringLiteral("roster"));
        QDir().mkpath(folder);
        test.write(folder);
        QString problem;
        QString taken;
        EXPECT_EQ(record.ImportClass(folder, test.wanted, &problem, &taken), 0u);
        EXPECT_TRUE(problem.contains(QString::fromUtf8(test.problem))) << problem.toStdString();
        EXPECT_TRUE(record.ClassPupils().empty());
    }
}

TEST(SchoolRoster, AUsersFileOfAClassAloneIsTakenAsBefore) {
    testing::WorkDir dir;
    TeacherRecord record{ClassSettings{}};
    const QString folder = QDir::current().filePath(QStringLiteral("class"));
    // No manifest, no classes: the class's own users.csv with roles.csv beside it.
    testing::WriteRosterFile(folder, "users.csv", testing::kUsersHeader,
                             {User(QStringLiteral("s-1"), "", "太郎", "山田", "タロウ", "ヤマダ"),
                              User(QStringLiteral("t-1"), "", "先生", "佐藤", "センセイ", "サトウ"),
                              User(QStringLiteral("s-2"), "", "花子", "鈴木", "ハナコ", "スズキ")});
    // roles.csv marks t-1 a teacher, so only the two students are imported and the count is 2.
    testing::WriteRosterFile(folder, "roles.csv", testing::kRolesHeader,
                             {QStringLiteral("r1,,,s-1,primary,student,,,org-s01,"),
                              QStringLiteral("r2,,,t-1,primary,teacher,,,org-s01,"),
                              QStringLiteral("r3,,,s-2,primary,student,,,org-s01,")});
    QString problem;
    QString taken;
    // Named by its users.csv, as a teacher picks a file.
    EXPECT_EQ(record.ImportClass(QDir(folder).filePath(QStringLiteral("users.csv")), {}, &problem,
                                 &taken),
              2u);
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    EXPECT_EQ(ListNow(record), (QStringList{Line(QStringLiteral("s-1"), QStringLiteral("山田 太郎"),
                                                 QStringLiteral("やまだ たろう")),
                                            Line(QStringLiteral("s-2"), QStringLiteral("鈴木 花子"),
                                                 QStringLiteral("すずき はなこ"))}));
    // Without a manifest, a file naming fewer pupils may be a part of the class: nobody leaves.
    testing::WriteRosterFile(folder, "users.csv", testing::kUsersHeader,
                             {User(QStringLiteral("s-1"), "", "太郎", "山田", "タロウ", "ヤマダ")});
    // Without a manifest, a file listing fewer pupils is not taken as the whole class. s-2 stays
    // on, and nothing changes.
    EXPECT_EQ(record.ImportClass(folder, {}, &problem, &taken), 0u);
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    // With one that gives users.csv whole, the pupil it no longer has leaves.
    testing::WriteManifest(folder,
                           {QStringLiteral("file.users,bulk"), QStringLiteral("file.roles,bulk")});
    // With users marked bulk, the file is the whole class, so s-2 goes off the tiles and the count
    // is 1.
    EXPECT_EQ(record.ImportClass(folder, {}, &problem, &taken), 1u);
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    EXPECT_EQ(ListNow(record).last(), Line(QStringLiteral("s-2"), QStringLiteral("鈴木 花子"),
                                           QStringLiteral("すずき はなこ"), false));
    // A class can be chosen only out of a roster with classes.
    EXPECT_EQ(record.ImportClass(folder, QStringLiteral("1年1組"), &problem, &taken), 0u);
    // A roster without classes cannot satisfy a class choice; the refusal mentions the --class
    // option.
    EXPECT_TRUE(problem.contains(QStringLiteral("--class なし"))) << problem.toStdString();
}

TEST(SchoolRoster, TheExampleFolderOfTheReadmeGivesTheClassItSays) {
    const QString folder = QStringLiteral(MINATON_FIXTURES "/roster-example");
    QString problem;
    // The example folder lists two classes, with 3 and 2 pupils.
    EXPECT_EQ(RosterClasses(folder, &problem),
              (std::vector<RosterClass>{
                  {QStringLiteral("hr-p4-1"), QStringLiteral("小学部4年1組"), QStringLiteral("小4"),
                   QStringLiteral("さくら特別支援学校"), QStringLiteral("2026"), 3},
                  {QStringLiteral("hr-p5-1"), QStringLiteral("小学部5年1組"), QStringLiteral("小5"),
                   QStringLiteral("さくら特別支援学校"), QStringLiteral("2026"), 2}}));
    testing::WorkDir dir;
    TeacherRecord record{ClassSettings{}};
    QString taken;
    // Choosing the first class imports its three pupils in order, names family name first with
    // hiragana readings.
    EXPECT_EQ(record.ImportClass(folder, QStringLiteral("小学部4年1組"), &problem, &taken), 3u);
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    EXPECT_EQ(ListNow(record),
              (QStringList{Line(QStringLiteral("stu-101"), QStringLiteral("石川 はると"),
                                QStringLiteral("いしかわ はると")),
                           Line(QStringLiteral("stu-102"), QStringLiteral("上田 ゆい"),
                                QStringLiteral("うえだ ゆい")),
                           Line(QStringLiteral("stu-103"), QStringLiteral("岡本 そうた"),
                                QStringLiteral("おかもと そうた"))}));
}

TEST(SchoolRoster, WhatIsKnownOfTheRosterSurvivesAsTextAndNothingElseIsTakenForIt) {
    const RosterMemory memory{
        QStringLiteral("c1"), QStringLiteral("1年1組"), {QStringLiteral("a"), QStringLiteral("b")}};
    // A memory written as text and read back is equal to the original. Text that is not JSON reads
    // as an empty memory.
    EXPECT_EQ(RosterMemoryFrom(RosterMemoryText(memory)), memory);
    EXPECT_EQ(RosterMemoryFrom(QStringLiteral("not json")), RosterMemory{});
    // Entries of enrolled that are not strings are dropped, so only x is kept.
    EXPECT_EQ(RosterMemoryFrom(QStringLiteral("{\"enrolled\": [1, \"x\"]}")).enrolled,
              std::set<QString>{QStringLiteral("x")});
}

}  // namespace
}  // namespace minaton
