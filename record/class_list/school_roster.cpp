/*
 * Reads a OneRoster CSV export folder into the pupils of one class. Each file is streamed row by
 * row, keeping only what that class needs. ReadManifest first decides which files are given whole
 * (bulk), as changes only (delta), or not at all. ReadClasses gathers classes with school names
 * and years, and ChosenClass settles which class is meant. ReadEnrolments, ReadStudentRoles and
 * ReadUsers then gather who is in that class. ReadRoster combines these with the current list and
 * the RosterMemory from the previous import, so a delta can be applied. It returns ListedPupil
 * entries for MergeIntoClass and the memory to store next, saved as JSON by RosterMemoryText.
 */
#include "record/class_list/school_roster.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "record/class_list/csv_rows.h"

namespace minaton {

namespace {

// A municipality's export is read a row at a time; a file this large is no roster.
constexpr qint64 kLargestFile = qint64(1) << 30;
// What is kept of a roster: its classes, and one class's students.
constexpr std::size_t kMostClasses = 50000;
constexpr std::size_t kMostInClass = 5000;

// Roles and statuses are compared with these ignoring case.
const QString kStudent = QStringLiteral("student");
const QString kToBeDeleted = QStringLiteral("tobedeleted");

// Absent files are never opened. Bulk means the file lists everything. Delta means it lists only
// what changed since the last export.
enum class Given { Absent, Bulk, Delta };

// A file of the roster and how the manifest says it is given.
struct RosterFile {
    // The file's name inside the roster folder.
    const char* name;
    const char* property;  // in manifest.csv
    Given given = Given::Absent;
};

// Every file starts Absent until ReadManifest says otherwise.
struct Files {
    RosterFile users{"users.csv", "file.users"};
    RosterFile roles{"roles.csv", "file.roles"};
    RosterFile enrollments{"enrollments.csv", "file.enrollments"};
    RosterFile classes{"classes.csv", "file.classes"};
    RosterFile orgs{"orgs.csv", "file.orgs"};
    RosterFile sessions{"academicSessions.csv", "file.academicSessions"};
    bool manifest = false;  // without one, the files there are read as given whole

    // The pointers point into this object and are valid only while it lives.
    std::vector<RosterFile*> All() {
        return {&users, &roles, &enrollments, &classes, &orgs, &sessions};
    }
};

QString InFile(const RosterFile& file, int line, const QString& what) {
    return QStringLiteral("%1 %2行目: %3").arg(QString::fromLatin1(file.name)).arg(line).arg(what);
}

// An absent column (-1) gives an empty cell, so the row counts as not deleted.
bool IsDeleted(const QStringList& row, int status) {
    return CsvHeader::In(row, status).compare(kToBeDeleted, Qt::CaseInsensitive) == 0;
}

// Each data row of a roster's file with its header; an empty string, or why it could not be
// read. `take` returns a problem to stop at.
using RosterRowTaker =
    std::function<QString(const CsvHeader& header, const QStringList& row, int line)>;
// The first row EachCsvRow gives is the header, and blank lines before it are already skipped.
// `take` returns a problem to stop at. Errors from EachCsvRow get the file's name in front unless
// they already begin with its path.
QString EachRow(const QString& folder, const RosterFile& file, const RosterRowTaker& take) {
    std::optional<CsvHeader> header;
    QString stopped;
    const QString path = QDir(folder).filePath(QString::fromLatin1(file.name));
    const QString problem = EachCsvRow(path, kLargestFile, [&](const QStringList& row, int line) {
        if (!header) {
            header.emplace(row);
            return true;
        }
        stopped = take(*header, row, line);
        return stopped.isEmpty();
    });
    if (!problem.isEmpty()) {
        return problem.startsWith(path)
                   ? problem
                   : QString::fromLatin1(file.name) + QStringLiteral(": ") + problem;
    }
    return stopped;
}

// How the manifest gives each file; without one, every file there is given whole.
QString ReadManifest(const QString& folder, Files& files) {
    const QDir dir(folder);
    if (!QFileInfo::exists(dir.filePath(QStringLiteral("manifest.csv")))) {
        for (RosterFile* file : files.All()) {
            if (QFileInfo::exists(dir.filePath(QString::fromLatin1(file->name)))) {
                file->given = Given::Bulk;
            }
        }
        return {};
    }
    files.manifest = true;
    const RosterFile manifest{"manifest.csv", ""};
    QString problem =
        EachRow(folder, manifest, [&](const CsvHeader& header, const QStringList& row, int line) {
            const QString property = CsvHeader::In(row, header.Find({"propertyName"}));
            // The value is lowercased, so "Bulk" and "DELTA" are accepted too.
            const QString value = CsvHeader::In(row, header.Find({"value"})).toLower();
            for (RosterFile* file : files.All()) {
                if (property != QLatin1String(file->property)) continue;
                if (value == QLatin1String("bulk")) {
                    file->given = Given::Bulk;
                } else if (value == QLatin1String("delta")) {
                    file->given = Given::Delta;
                } else if (value == QLatin1String("absent")) {
                    file->given = Given::Absent;
                } else {
                    return InFile(
                        manifest, line,
                        QStringLiteral("%1 は bulk、delta、absent のどれかです").arg(property));
                }
            }
            return QString();
        });
    if (!problem.isEmpty()) return problem;
    for (const RosterFile* file : files.All()) {
        if (file->given != Given::Absent &&
            !QFileInfo::exists(dir.filePath(QString::fromLatin1(file->name)))) {
            return QStringLiteral("manifest.csv には %1 があると書かれていますが、ありません")
                .arg(QString::fromLatin1(file->name));
        }
    }
    return {};
}

// Grades as Japanese teachers say them: the profile's P1 is 小1, J1 中1, H1 高1.
QString GradesShown(const QString& grades) {
    QStringList shown;
    for (QString grade : grades.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        grade = grade.trimmed();
        static const std::map<QChar, QString> kStages = {{QLatin1Char('P'), QStringLiteral("小")},
                                                         {QLatin1Char('J'), QStringLiteral("中")},
                                                         {QLatin1Char('H'), QStringLiteral("高")}};
        bool number = false;
        if (grade.size() >= 2) grade.mid(1).toInt(&number);
        const auto stage = kStages.find(grade.isEmpty() ? QChar() : grade.front());
        shown << (number && stage != kStages.end() ? stage->second + grade.mid(1) : grade);
    }
    return shown.join(QLatin1Char(','));
}

// `shown` is what the teacher sees. schoolId is kept apart because shown.school starts as the id
// and is replaced by the school's name once it is found. `terms` lead to the school year.
struct ClassRow {
    RosterClass shown;
    QString schoolId;
    QStringList terms;
    bool deleted = false;
};

// byId holds indexes into `rows`, which keep the file's order.
struct Classes {
    std::vector<ClassRow> rows;  // the roster's order
    std::unordered_map<QString, std::size_t> byId;
};

// Reads classes.csv, refusing a missing or repeated sourcedId and more than kMostClasses rows. It
// then reads orgs.csv and academicSessions.csv only to name the schools and terms those classes
// use. With classes absent, nothing is read and no rows result.
QString ReadClasses(const QString& folder, const Files& files, Classes& classes) {
    if (files.classes.given == Given::Absent) return {};
    QString problem = EachRow(
        folder, files.classes, [&](const CsvHeader& header, const QStringList& row, int line) {
            ClassRow read{{CsvHeader::In(row, header.Find({"sourcedId"})),
                           CsvHeader::In(row, header.Find({"title"})),
                           GradesShown(CsvHeader::In(row, header.Find({"grades"}))),
                           {},
                           {},
                           0},
                          CsvHeader::In(row, header.Find({"schoolSourcedId"})),
                          CsvHeader::In(row, header.Find({"termSourcedIds"}))
                              .split(QLatin1Char(','), Qt::SkipEmptyParts),
                          IsDeleted(row, header.Find({"status"}))};
            if (read.shown.id.isEmpty()) {
                return InFile(files.classes, line, QStringLiteral("sourcedId がありません"));
            }
            // The check comes before adding, so at most kMostClasses classes are ever held.
            if (classes.rows.size() >= kMostClasses) {
                return QStringLiteral("classes.csv: 学級が %1 より多くあります").arg(kMostClasses);
            }
            read.shown.school = read.schoolId;
            if (!classes.byId.emplace(read.shown.id, classes.rows.size()).second) {
                return InFile(files.classes, line,
                              QStringLiteral("sourcedId「%1」が二度あります").arg(read.shown.id));
            }
            classes.rows.push_back(std::move(read));
            return QString();
        });
    if (!problem.isEmpty()) return problem;
    // The schools' names and the school years, for those classes only.
    std::unordered_map<QString, QString> schools;
    std::unordered_map<QString, QString> years;
    for (const ClassRow& row : classes.rows) {
        schools.emplace(row.schoolId, QString());
        for (const QString& term : row.terms) years.emplace(term.trimmed(), QString());
    }
    const auto named = [&](const RosterFile& file, std::unordered_map<QString, QString>& into,
                           std::initializer_list<const char*> columns) {
        if (file.given == Given::Absent) return QString();
        return EachRow(folder, file, [&](const CsvHeader& header, const QStringList& row, int) {
            const auto found = into.find(CsvHeader::In(row, header.Find({"sourcedId"})));
            if (found != into.end()) found->second = CsvHeader::In(row, header.Find(columns));
            return QString();
        });
    };
    if (problem = named(files.orgs, schools, {"name"}); !problem.isEmpty()) return problem;
    if (problem = named(files.sessions, years, {"schoolYear"}); !problem.isEmpty()) return problem;
    for (ClassRow& row : classes.rows) {
        // Every school id and trimmed term is already a key, so operator[] adds nothing. When a
        // class has several terms, the first one with a known school year is used.
        if (const QString& name = schools[row.schoolId]; !name.isEmpty()) row.shown.school = name;
        for (const QString& term : row.terms) {
            if (const QString& year = years[term.trimmed()]; !year.isEmpty()) {
                row.shown.schoolYear = year;
                break;
            }
        }
    }
    return {};
}

// The class's student enrolments as the roster gives them, and every class's number of
// students.
struct Enrolments {
    std::set<QString> active;   // enrolled now
    std::set<QString> leaving;  // a delta's ended or deleted enrolments
    std::unordered_map<QString, int> counts;
    std::unordered_set<QString> listed;  // pupils of the list the file names at all
};

// Any enrolment row naming a list pupil, whatever its role or class, puts them in `listed`. For
// students, an enrolment is over when it is deleted or has ended. Active ones are counted per
// class, and that counting stops once kMostClasses classes are held. Only rows for classId fill
// active and leaving. An empty classId fills neither and just counts.
QString ReadEnrolments(const QString& folder, const Files& files, const QString& classId,
                       const std::unordered_set<QString>& listIds, Enrolments& into) {
    // ISO dates order correctly as text. The first ten characters of endDate are compared with
    // today's date, and an enrolment ending today is still on.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    return EachRow(
        folder, files.enrollments, [&](const CsvHeader& header, const QStringList& row, int line) {
            const QString user = CsvHeader::In(row, header.Find({"userSourcedId"}));
            const QString inClass = CsvHeader::In(row, header.Find({"classSourcedId"}));
            if (user.isEmpty() || inClass.isEmpty()) {
                return InFile(files.enrollments, line,
                              QStringLiteral("userSourcedId か classSourcedId がありません"));
            }
            if (listIds.count(user) != 0) into.listed.insert(user);
            if (CsvHeader::In(row, header.Find({"role"})).compare(kStudent, Qt::CaseInsensitive) !=
                0) {
                return QString();
            }
            // An enrolment whose end has passed is over, whatever its status.
            const QString ends = CsvHeader::In(row, header.Find({"endDate"}));
            const bool over = IsDeleted(row, header.Find({"status"})) ||
                              (!ends.isEmpty() && ends.left(10) < today);
            if (!over && into.counts.size() < kMostClasses) ++into.counts[inClass];
            if (inClass != classId) return QString();
            if (over) {
                into.leaving.insert(user);
            } else {
                into.active.insert(user);
            }
            // Only active enrolments in the class count toward the limit.
            if (into.active.size() > kMostInClass) {
                return QStringLiteral("enrollments.csv: 一つの学級に %1 人より多くいます")
                    .arg(kMostInClass);
            }
            return QString();
        });
}

// Family name first. Trimming removes the space left when either part is empty.
QString Joined(const QString& family, const QString& given) {
    return (family + QLatin1Char(' ') + given).trimmed();
}

// The columns of users.csv a pupil is read from.
struct UserColumns {
    explicit UserColumns(const CsvHeader& header)
        : id(header.Find({"sourcedId"})),
          status(header.Find({"status"})),
          role(header.Find({"role"})),
          given(header.Find({"preferredGivenName"})),
          plainGiven(header.Find({"givenName"})),
          family(header.Find({"preferredFamilyName"})),
          plainFamily(header.Find({"familyName"})),
          kanaGiven(header.Find({"metadata.jp.kanaGivenName"})),
          kanaFamily(header.Find({"metadata.jp.kanaFamilyName"})) {}

    // Each preferred name is used when it is not empty, with the plain one as fallback. The kana
    // columns are joined the same way and turned into hiragana. The mark stays empty, so
    // MergeIntoClass chooses one.
    ListedPupil PupilIn(const QStringList& row) const {
        const auto either = [&](int preferred, int plain) {
            const QString value = CsvHeader::In(row, preferred);
            return value.isEmpty() ? CsvHeader::In(row, plain) : value;
        };
        return {CsvHeader::In(row, id),
                Joined(either(family, plainFamily), either(given, plainGiven)),
                AsHiragana(Joined(CsvHeader::In(row, kanaFamily), CsvHeader::In(row, kanaGiven))),
                {},
                IsDeleted(row, status)};
    }

    int id, status, role, given, plainGiven, family, plainFamily, kanaGiven, kanaFamily;
};

// The users the import needs, by sourcedId; with `students`, those with the role student too.
struct Users {
    std::unordered_map<QString, ListedPupil> kept;
    std::vector<QString> order;  // the file's
    std::unordered_set<QString> listed;
    bool hasRoles = false;  // the file names each user's role (before OneRoster 1.2)
    std::set<QString> students;
};

// Columns are set up at the first data row, because only then is the header at hand, and hasRoles
// is decided there. The header must have sourcedId and at least one of givenName or familyName. A
// user is kept when `wanted` says so, or when it is a student and allStudents is set. A kept id
// that repeats is refused, and so is any number kept above kMostInClass.
QString ReadUsers(const QString& folder, const Files& files,
                  const std::function<bool(const QString&)>& wanted, bool allStudents,
                  const std::unordered_set<QString>& listIds, Users& users) {
    std::optional<UserColumns> columns;
    return EachRow(
        folder, files.users, [&](const CsvHeader& header, const QStringList& row, int line) {
            if (!columns) {
                if (header.Find({"sourcedId"}) < 0 ||
                    header.Find({"givenName", "familyName"}) < 0) {
                    return QStringLiteral(
                        "users.csv: 見出しに sourcedId と givenName がありません");
                }
                columns.emplace(header);
                users.hasRoles = columns->role >= 0;
            }
            const QString id = CsvHeader::In(row, columns->id);
            if (id.isEmpty())
                return InFile(files.users, line, QStringLiteral("sourcedId がありません"));
            if (listIds.count(id) != 0) users.listed.insert(id);
            const bool student =
                CsvHeader::In(row, columns->role).compare(kStudent, Qt::CaseInsensitive) == 0;
            // `wanted` reads the caller's current sets, including students gathered from roles.csv
            // beforehand.
            if (!wanted(id) && !(allStudents && student)) return QString();
            if (student) users.students.insert(id);
            if (!users.kept.emplace(id, columns->PupilIn(row)).second) {
                return InFile(files.users, line,
                              QStringLiteral("sourcedId「%1」が二度あります").arg(id));
            }
            users.order.push_back(id);
            if (users.kept.size() > kMostInClass) {
                return QStringLiteral("users.csv: 学級に分けられていない生徒が %1 人より多くいます")
                    .arg(kMostInClass);
            }
            return QString();
        });
}

// The students roles.csv names, for a roster whose users.csv has no role column.
QString ReadStudentRoles(const QString& folder, const Files& files, Users& users,
                         std::set<QString>& leaving) {
    return EachRow(
        folder, files.roles, [&](const CsvHeader& header, const QStringList& row, int line) {
            const int user = header.Find({"userSourcedId"});
            const int role = header.Find({"role"});
            if (user < 0 || role < 0) {
                return QStringLiteral("roles.csv: 見出しに userSourcedId と role がありません");
            }
            if (CsvHeader::In(row, role).compare(kStudent, Qt::CaseInsensitive) != 0)
                return QString();
            const QString id = CsvHeader::In(row, user);
            if (IsDeleted(row, header.Find({"status"}))) {
                leaving.insert(id);
            } else {
                users.students.insert(id);
            }
            if (users.students.size() > kMostInClass) {
                return InFile(files.roles, line,
                              QStringLiteral("学級に分けられていない生徒が %1 人より多くいます")
                                  .arg(kMostInClass));
            }
            return QString();
        });
}

// Gives "  title（id、grades、school、year、N 人）", leaving out any part that is empty.
QString ClassLine(const RosterClass& shown) {
    QStringList about;
    for (const QString& part : {shown.id, shown.grades, shown.school, shown.schoolYear}) {
        if (!part.isEmpty()) about << part;
    }
    about << QStringLiteral("%1 人").arg(shown.pupils);
    return QStringLiteral("  %1（%2）").arg(shown.title, about.join(QStringLiteral("、")));
}

// The reason and an instruction to pass --class, then one indented line for each class, joined
// with line feeds.
QString ChooseAmong(const QString& why, const std::vector<RosterClass>& classes) {
    QStringList lines{why + QStringLiteral(" --class で学級の名前か番号（sourcedId）を選んで"
                                           "ください:")};
    for (const RosterClass& shown : classes) lines << ClassLine(shown);
    return lines.join(QLatin1Char('\n'));
}

// When classes.csv gave no rows, the classes are the ids the enrolments count, sorted by id
// through std::map and titled by id. Otherwise classes.csv's order is used, deleted classes are
// left out, and a class with no counted enrolments shows 0 pupils.
std::vector<RosterClass> Shown(const Classes& classes, const Enrolments& enrolments) {
    std::vector<RosterClass> shown;
    // Without classes.csv, the classes its enrolments name.
    if (classes.rows.empty()) {
        for (const auto& [id, pupils] :
             std::map<QString, int>(enrolments.counts.begin(), enrolments.counts.end())) {
            shown.push_back({id, id, {}, {}, {}, pupils});
        }
        return shown;
    }
    for (const ClassRow& row : classes.rows) {
        if (row.deleted) continue;
        shown.push_back(row.shown);
        const auto count = enrolments.counts.find(row.shown.id);
        shown.back().pupils = count == enrolments.counts.end() ? 0 : count->second;
    }
    return shown;
}

std::unordered_set<QString> IdsOf(const std::vector<ClassPupil>& list) {
    std::unordered_set<QString> ids;
    for (const ClassPupil& pupil : list) ids.insert(pupil.id);
    return ids;
}

// The class the teacher means, by sourcedId or title; a problem naming the choices otherwise.
// `counted` is read when the roster's classes must be listed.
std::optional<RosterClass> ChosenClass(const QString& wanted, const RosterMemory& memory,
                                       const Classes& classes, bool classesWhole,
                                       const std::function<std::vector<RosterClass>()>& listed,
                                       QString* problem) {
    const auto byId = [&](const QString& id) -> std::optional<RosterClass> {
        if (const auto found = classes.byId.find(id); found != classes.byId.end()) {
            const ClassRow& row = classes.rows[found->second];
            if (!row.deleted) return row.shown;
            return std::nullopt;
        }
        // A delta's classes.csv has only the classes that changed.
        if (!classesWhole) {
            return RosterClass{id, id == memory.classId ? memory.classTitle : id, {}, {}, {}, 0};
        }
        return std::nullopt;
    };
    if (!wanted.isEmpty()) {
        if (std::optional<RosterClass> found = byId(wanted)) return found;
        std::vector<RosterClass> titled;
        // By its title, or its school's name and its title: 「みなと第1小学校 1年2組」.
        for (const RosterClass& shown : listed()) {
            if (shown.title == wanted || shown.school + QLatin1Char(' ') + shown.title == wanted) {
                titled.push_back(shown);
            }
        }
        if (titled.size() == 1) return titled.front();
        *problem =
            titled.empty()
                ? ChooseAmong(QStringLiteral("「%1」という学級は名簿にありません。").arg(wanted),
                              listed())
                : ChooseAmong(QStringLiteral("「%1」という学級が %2 あります。")
                                  .arg(wanted)
                                  .arg(titled.size()),
                              titled);
        return std::nullopt;
    }
    if (!memory.classId.isEmpty()) {
        if (std::optional<RosterClass> found = byId(memory.classId)) return found;
    }
    const std::vector<RosterClass> all = listed();
    std::vector<RosterClass> withPupils;
    for (const RosterClass& shown : all) {
        if (shown.pupils > 0) withPupils.push_back(shown);
    }
    // For example, with three classes where only one has enrolled students, that one is taken
    // without asking.
    if (withPupils.size() == 1) return withPupils.front();
    if (all.size() == 1) return all.front();
    *problem = ChooseAmong(
        memory.classId.isEmpty()
            ? QStringLiteral("名簿に学級が %1 あります。").arg(all.size())
            : QStringLiteral("前に選んだ学級「%1」が名簿にありません。").arg(memory.classTitle),
        all);
    return std::nullopt;
}

}  // namespace

// The enrolled ids come from a std::set, so they are written in sorted order.
QString RosterMemoryText(const RosterMemory& memory) {
    QJsonArray enrolled;
    for (const QString& id : memory.enrolled) enrolled.append(id);
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("class"), memory.classId},
                                                       {QStringLiteral("title"), memory.classTitle},
                                                       {QStringLiteral("enrolled"), enrolled}})
                                 .toJson(QJsonDocument::Compact));
}

// Text that is not a JSON object gives an empty memory. Entries in "enrolled" that are not strings
// are skipped.
RosterMemory RosterMemoryFrom(const QString& text) {
    const QJsonObject kept = QJsonDocument::fromJson(text.toUtf8()).object();
    RosterMemory memory{kept.value(QStringLiteral("class")).toString(),
                        kept.value(QStringLiteral("title")).toString(),
                        {}};
    for (const QJsonValue& id : kept.value(QStringLiteral("enrolled")).toArray()) {
        if (id.isString()) memory.enrolled.insert(id.toString());
    }
    return memory;
}

// A folder is taken as it is, and manifest.csv gives its own folder. Any other file is read for
// its first row only, since the taker returns false at once. If that row has a sourcedId column,
// the file's folder is the roster. An unreadable file leaves `roster` unset and gives nullopt.
std::optional<QString> RosterFolderOf(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir()) return info.absoluteFilePath();
    const QString name = info.fileName();
    if (name == QLatin1String("manifest.csv")) return info.absolutePath();
    // A users.csv (or any of the roster's files) whose header names sourcedId.
    std::optional<bool> roster;
    EachCsvRow(path, kLargestFile, [&](const QStringList& row, int) {
        roster = CsvHeader(row).Has(QStringLiteral("sourcedId"));
        return false;
    });
    if (roster.value_or(false)) return info.absolutePath();
    return std::nullopt;
}

// `problem` must not be null. It is set to empty on success. Enrolments are read for every class
// only to count pupils.
std::vector<RosterClass> RosterClasses(const QString& folder, QString* problem) {
    Files files;
    Classes classes;
    Enrolments enrolments;
    if (*problem = ReadManifest(folder, files); !problem->isEmpty()) return {};
    if (*problem = ReadClasses(folder, files, classes); !problem->isEmpty()) return {};
    if (files.enrollments.given != Given::Absent) {
        *problem = ReadEnrolments(folder, files, {}, {}, enrolments);
        if (!problem->isEmpty()) return {};
    }
    return Shown(classes, enrolments);
}

// Steps in order: manifest, classes, choice of class, enrolments or roles, then users. After that
// the class membership is settled, users deleted or absent are dropped, the pupils are listed, and
// pupils who left are added as leaving. Any problem returns with no pupils.
RosterImport ReadRoster(const QString& folder, const QString& wanted,
                        const std::vector<ClassPupil>& list, const RosterMemory& memory) {
    RosterImport result;
    Files files;
    Classes classes;
    if (result.problem = ReadManifest(folder, files); !result.problem.isEmpty()) return result;
    if (files.users.given == Given::Absent && files.enrollments.given == Given::Absent) {
        result.problem = QStringLiteral(
            "名簿のフォルダに users.csv も enrollments.csv "
            "もありません（ファイルの名前は書き出されたままにしてください）");
        return result;
    }
    if (result.problem = ReadClasses(folder, files, classes); !result.problem.isEmpty()) {
        return result;
    }
    const std::unordered_set<QString> listIds = IdsOf(list);
    // A roster with classes gives the class's pupils by enrolment; one without, every student.
    // A delta may leave the classes out: the class chosen before is the one it changes.
    const bool byClass = files.enrollments.given != Given::Absent ||
                         files.classes.given != Given::Absent ||
                         (files.manifest && !memory.classId.isEmpty());
    // A class's own users.csv without a manifest may be a part of the class: nobody leaves for
    // being absent from it, as from an export's users.csv given whole.
    const bool usersWhole = files.users.given == Given::Bulk && (byClass || files.manifest);
    // A roster without classes lists every student, so a named class cannot be honoured.
    if (!byClass && !wanted.isEmpty()) {
        result.problem = QStringLiteral(
            "この名簿には学級（classes.csv、enrollments.csv）が"
            "ありません。--class なしで読み込んでください");
        return result;
    }
    Enrolments enrolments;
    std::optional<Enrolments> counted;
    // The counts are read at most once, only when classes must be listed, and kept in `counted`.
    const auto listed = [&] {
        if (!counted) {
            counted.emplace();
            if (files.enrollments.given != Given::Absent) {
                ReadEnrolments(folder, files, {}, {}, *counted);
            }
        }
        return Shown(classes, *counted);
    };
    std::set<QString> inClass;   // the class's students after this roster
    std::set<QString> joining;   // of them, those not in it before
    std::set<QString> mayLeave;  // pupils of the list the roster had in the class
    std::optional<RosterClass> chosen;
    if (byClass) {
        chosen = ChosenClass(wanted, memory, classes, files.classes.given == Given::Bulk, listed,
                             &result.problem);
        if (!chosen) return result;
        // A delta with no enrolments file and no remembered class leaves the members unknown.
        if (files.enrollments.given == Given::Absent && memory.classId.isEmpty()) {
            result.problem =
                QStringLiteral("学級に誰がいるかを書いた enrollments.csv がありません");
            return result;
        }
        if (files.enrollments.given != Given::Absent) {
            result.problem = ReadEnrolments(folder, files, chosen->id, listIds, enrolments);
            if (!result.problem.isEmpty()) return result;
        }
        // A delta changes only the class read before. Switching to another class needs a bulk
        // enrollments.csv.
        const bool sameClass = memory.classId.isEmpty() || memory.classId == chosen->id;
        if (files.enrollments.given != Given::Bulk && !sameClass) {
            result.problem = QStringLiteral(
                                 "前に読み込んだのは学級「%1」です。ほかの学級に変えるには、"
                                 "enrollments.csv のすべてがある名簿（bulk）を読み込んで"
                                 "ください")
                                 .arg(memory.classTitle);
            return result;
        }
        // For a delta, the remembered members are changed by it. For example, remembered {a, b}
        // with active {c} and leaving {b} gives {a, c}. An id both leaving and active stays in.
        if (files.enrollments.given == Given::Bulk) {
            inClass = enrolments.active;
        } else {
            // Enrolments known from before, with a delta's changes.
            inClass = memory.enrolled;
            inClass.insert(enrolments.active.begin(), enrolments.active.end());
            for (const QString& id : enrolments.leaving) {
                if (enrolments.active.count(id) == 0) inClass.erase(id);
            }
        }
        // List pupils the enrolments name anywhere may be retired when they are not in the class.
        mayLeave.insert(enrolments.listed.begin(), enrolments.listed.end());
    }
    // The users: the class's, and the list's to see who the roster knows.
    Users users;
    std::set<QString> rolesLeaving;
    // roles.csv matters only when there are no classes. Its students are then wanted by ReadUsers
    // below.
    if (!byClass && files.roles.given != Given::Absent) {
        result.problem = ReadStudentRoles(folder, files, users, rolesLeaving);
        if (!result.problem.isEmpty()) return result;
    }
    // Users are kept if they are in the class, on the list, remembered from before, or known as
    // students from roles.csv.
    const auto wantedUser = [&](const QString& id) {
        return inClass.count(id) != 0 || listIds.count(id) != 0 || memory.enrolled.count(id) != 0 ||
               users.students.count(id) != 0;
    };
    if (files.users.given != Given::Absent) {
        result.problem = ReadUsers(folder, files, wantedUser, !byClass, listIds, users);
        if (!result.problem.isEmpty()) return result;
    }
    if (!byClass) {
        // Without a role column, roles.csv or remembered students, there is no telling who is a
        // student.
        if (!users.hasRoles && files.roles.given == Given::Absent && memory.enrolled.empty()) {
            result.problem = QStringLiteral(
                "users.csv に role の列がなく、同じフォルダに roles.csv もありません");
            return result;
        }
        // Students known from before keep their role when the roster leaves roles.csv out.
        std::set<QString> students = users.students;
        if (!users.hasRoles && files.roles.given != Given::Bulk) {
            students.insert(memory.enrolled.begin(), memory.enrolled.end());
        }
        // A whole users.csv rebuilds the class from scratch. A partial one adds to those
        // remembered.
        inClass = usersWhole ? std::set<QString>{} : memory.enrolled;
        for (const QString& id : users.order) {
            if (students.count(id) != 0) inClass.insert(id);
        }
        for (const QString& id : rolesLeaving) inClass.erase(id);
    }
    // Pupils the users file names, and those enrolled before, may be retired once they are no
    // longer in the class.
    mayLeave.insert(users.listed.begin(), users.listed.end());
    mayLeave.insert(memory.enrolled.begin(), memory.enrolled.end());
    // A user deleted, or missing from a users.csv given whole, is in no class.
    for (auto id = inClass.begin(); id != inClass.end();) {
        const auto user = users.kept.find(*id);
        // A user found is gone when marked deleted. A user not found is gone only when users.csv
        // was given whole.
        const bool gone = user != users.kept.end() ? user->second.leaving : usersWhole;
        id = gone ? inClass.erase(id) : std::next(id);
    }
    // Joining means not among the remembered members. Only these can bring back a pupil the
    // teacher retired.
    for (const QString& id : inClass) {
        if (memory.enrolled.count(id) == 0) joining.insert(id);
    }
    // The pupils in the users file's order, then those it leaves out.
    std::unordered_map<QString, const ClassPupil*> onList;
    for (const ClassPupil& pupil : list) onList.emplace(pupil.id, &pupil);
    std::vector<QString> order;
    for (const QString& id : users.order) {
        if (inClass.count(id) != 0) order.push_back(id);
    }
    // inClass is a std::set, so the members users.csv leaves out follow in id order.
    for (const QString& id : inClass) {
        if (users.kept.count(id) == 0) order.push_back(id);
    }
    for (const QString& id : order) {
        const auto user = users.kept.find(id);
        const auto kept = onList.find(id);
        // A member with no name in users.csv and not on the list cannot be shown, so the whole
        // roster is refused.
        if (user == users.kept.end() && kept == onList.end()) {
            result.problem = QStringLiteral(
                                 "「%1」は学級にいますが、users.csv に名前がありません。名簿の"
                                 "すべてがある書き出し（bulk）を読み込んでください")
                                 .arg(id);
            return result;
        }
        // A member users.csv leaves out keeps the name and reading already on the list, with no
        // mark given.
        ListedPupil pupil =
            user != users.kept.end()
                ? user->second
                : ListedPupil{id, kept->second->name, kept->second->kana, {}, false};
        // Taken off the tiles by the teacher, they stay off unless they join the class anew.
        pupil.leaving = kept != onList.end() && kept->second->retired && joining.count(id) == 0;
        result.pupils.push_back(std::move(pupil));
    }
    // Only pupils on the tiles whom this roster, or the last one, placed in the class are retired.
    // Pupils the teacher added who never appear in the roster stay as they are.
    for (const ClassPupil& pupil : list) {
        if (!pupil.retired && mayLeave.count(pupil.id) != 0 && inClass.count(pupil.id) == 0) {
            result.pupils.push_back({pupil.id, pupil.name, pupil.kana, {}, true});
        }
    }
    // All or nothing: a pupil the record cannot keep stops the whole roster.
    if (result.problem = WhyListedNotKept(result.pupils); !result.problem.isEmpty()) {
        result.pupils.clear();
        return result;
    }
    // Without a chosen class (a roster without classes), the remembered class id and title carry
    // over.
    result.memory.classId = chosen ? chosen->id : memory.classId;
    result.memory.classTitle = chosen ? chosen->title : memory.classTitle;
    result.memory.enrolled = std::move(inClass);
    return result;
}

}  // namespace minaton
