#include "record/class_list/class_import.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

#include "common/shift_jis.h"
#include "record/files/record_files.h"

namespace minaton {

namespace {

// A class's list is small; a file far larger is not one.
constexpr qint64 kLargestFile = 4 * 1024 * 1024;
// A class's roster with its teachers, guardians and leavers, many times over.
constexpr std::size_t kMostRows = 5000;

const QString kStudent = QStringLiteral("student");
const QString kToBeDeleted = QStringLiteral("tobedeleted");

QString LineProblem(int line, const QString& what) {
    return QStringLiteral("%1行目: %2").arg(line).arg(what);
}

// Where each column is, by its header.
class Header {
public:
    explicit Header(const QStringList& names) {
        for (int i = 0; i < names.size(); ++i) columns_.emplace(names[i].trimmed(), i);
    }
    bool Has(const QString& name) const { return columns_.count(name) != 0; }
    // The first of `names` the header has, or -1.
    int Find(std::initializer_list<const char*> names) const {
        for (const char* name : names) {
            if (auto found = columns_.find(QString::fromUtf8(name)); found != columns_.end()) {
                return found->second;
            }
        }
        return -1;
    }
    static QString In(const QStringList& row, int column) {
        return column >= 0 && column < row.size() ? row[column].trimmed() : QString();
    }

private:
    std::map<QString, int> columns_;
};

QString Joined(const QString& family, const QString& given) {
    return (family + QLatin1Char(' ') + given).trimmed();
}

// The students a roster's roles.csv names; a problem when it names none it can be read for.
std::optional<std::set<QString>> StudentsIn(const QByteArray& roles, QString* problem) {
    const std::optional<QString> text = ClassFileText(roles);
    if (!text) {
        *problem = QStringLiteral("roles.csv: 文字コードが UTF-8 でも Shift-JIS でもありません");
        return std::nullopt;
    }
    const std::vector<QStringList> rows = CsvRows(*text);
    const Header header(rows.empty() ? QStringList() : rows.front());
    const int user = header.Find({"userSourcedId"});
    const int role = header.Find({"role"});
    const int status = header.Find({"status"});
    if (user < 0 || role < 0) {
        *problem = QStringLiteral("roles.csv: 見出しに userSourcedId と role がありません");
        return std::nullopt;
    }
    std::set<QString> students;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        if (Header::In(rows[i], role).compare(kStudent, Qt::CaseInsensitive) == 0 &&
            Header::In(rows[i], status) != kToBeDeleted) {
            students.insert(Header::In(rows[i], user));
        }
    }
    return students;
}

ClassFile ParseRoster(const std::vector<QStringList>& rows, const std::vector<int>& lines,
                      const std::optional<QByteArray>& roles) {
    ClassFile file;
    const Header header(rows.front());
    const int id = header.Find({"sourcedId"});
    const int status = header.Find({"status"});
    const int role = header.Find({"role"});
    const int given = header.Find({"preferredGivenName"});
    const int plainGiven = header.Find({"givenName"});
    const int family = header.Find({"preferredFamilyName"});
    const int plainFamily = header.Find({"familyName"});
    const int kanaGiven = header.Find({"metadata.jp.kanaGivenName"});
    const int kanaFamily = header.Find({"metadata.jp.kanaFamilyName"});
    std::optional<std::set<QString>> students;
    if (role < 0) {
        if (!roles) {
            file.problem = QStringLiteral(
                "users.csv に role の列がなく、同じフォルダに roles.csv もありません");
            return file;
        }
        students = StudentsIn(*roles, &file.problem);
        if (!students) return file;
    }
    std::set<QString> seen;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const QStringList& row = rows[i];
        const QString sourcedId = Header::In(row, id);
        const bool student =
            students ? students->count(sourcedId) != 0
                     : Header::In(row, role).compare(kStudent, Qt::CaseInsensitive) == 0;
        if (!student) continue;
        const auto either = [&](int preferred, int plain) {
            const QString value = Header::In(row, preferred);
            return value.isEmpty() ? Header::In(row, plain) : value;
        };
        ListedPupil pupil{
            sourcedId,
            Joined(either(family, plainFamily), either(given, plainGiven)),
            AsHiragana(Joined(Header::In(row, kanaFamily), Header::In(row, kanaGiven))),
            {},
            Header::In(row, status) == kToBeDeleted};
        if (pupil.id.isEmpty()) {
            file.problem = LineProblem(lines[i], QStringLiteral("sourcedId がありません"));
            return file;
        }
        if (!seen.insert(pupil.id).second) {
            file.problem = LineProblem(
                lines[i], QStringLiteral("sourcedId「%1」が二度あります").arg(pupil.id));
            return file;
        }
        file.pupils.push_back(std::move(pupil));
    }
    return file;
}

ClassFile ParseTeachersList(const std::vector<QStringList>& rows, const std::vector<int>& lines) {
    ClassFile file;
    const Header header(rows.front());
    const int name = header.Find({"名前", "なまえ", "氏名"});
    const int kana = header.Find({"ふりがな", "フリガナ", "よみがな", "読み", "よみ"});
    const int mark = header.Find({"しるし", "マーク"});
    if (name < 0) {
        file.problem = QStringLiteral(
            "1行目に「名前,ふりがな」のような見出しがありません（OneRoster の users.csv "
            "でもありません）");
        return file;
    }
    std::set<std::pair<QString, QString>> seen;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        ListedPupil pupil{
            {}, Header::In(rows[i], name), AsHiragana(Header::In(rows[i], kana)), {}, false};
        if (pupil.name.isEmpty()) {
            file.problem = LineProblem(lines[i], QStringLiteral("名前がありません"));
            return file;
        }
        if (const QString wanted = Header::In(rows[i], mark); !wanted.isEmpty()) {
            const PupilMark* found = MarkNamed(wanted);
            if (found == nullptr) {
                file.problem =
                    LineProblem(lines[i], QStringLiteral("しるし「%1」はありません").arg(wanted));
                return file;
            }
            pupil.mark = found->key;
        }
        if (!seen.emplace(pupil.name, pupil.kana).second) {
            file.problem =
                LineProblem(lines[i], QStringLiteral("「%1」が二度あります").arg(pupil.name));
            return file;
        }
        file.pupils.push_back(std::move(pupil));
    }
    return file;
}

}  // namespace

std::optional<QString> ClassFileText(const QByteArray& bytes) {
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF")) body.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(body);
    if (!utf8.hasError()) return text;
    if (std::optional<std::string> converted = Cp932ToUtf8(
            std::string_view(body.constData(), static_cast<std::size_t>(body.size())))) {
        return QString::fromStdString(*converted);
    }
    return std::nullopt;
}

std::vector<QStringList> CsvRows(const QString& text, std::vector<int>* lines) {
    std::vector<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    bool started = false;   // the field has a character: a quote in it is one more
    bool anything = false;  // the row has a character other than the line's end
    int line = 1;
    int rowLine = 1;
    const auto endRow = [&] {
        row << field;
        if (anything) {
            rows.push_back(row);
            if (lines) lines->push_back(rowLine);
        }
        row.clear();
        field.clear();
        started = false;
        anything = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == QLatin1Char('\n')) ++line;
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char('"') && !started) {
            quoted = true;
            started = true;
            anything = true;
        } else if (c == QLatin1Char(',')) {
            row << field;
            field.clear();
            started = false;
            anything = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
                ++i;
            }
            endRow();
            rowLine = ++line;
        } else {
            field += c;
            started = true;
            if (!c.isSpace()) anything = true;
        }
    }
    endRow();
    return rows;
}

ClassFile ParseClassFile(const QByteArray& bytes, const std::optional<QByteArray>& roles) {
    const std::optional<QString> text = ClassFileText(bytes);
    if (!text) {
        return {{}, QStringLiteral("文字コードが UTF-8 でも Shift-JIS でもありません")};
    }
    std::vector<int> lines;
    const std::vector<QStringList> rows = CsvRows(*text, &lines);
    if (rows.empty()) return {{}, QStringLiteral("ファイルが空です")};
    // A class, not a school: a file of more rows than a class has is not read on.
    if (rows.size() > kMostRows) {
        return {{},
                QStringLiteral("行が多すぎます（%1 行まで）。学級の分だけにしてください")
                    .arg(kMostRows)};
    }
    const Header header(rows.front());
    ClassFile file =
        header.Has(QStringLiteral("sourcedId")) && (header.Has(QStringLiteral("givenName")) ||
                                                    header.Has(QStringLiteral("familyName")))
            ? ParseRoster(rows, lines, roles)
            : ParseTeachersList(rows, lines);
    // All or nothing: what came before a bad line is not a list.
    if (!file.problem.isEmpty()) return {{}, file.problem};
    for (std::size_t i = 0; i < file.pupils.size(); ++i) {
        const ListedPupil& pupil = file.pupils[i];
        const ClassPupil asKept{pupil.id.isEmpty() ? QStringLiteral("-") : pupil.id,
                                pupil.name,
                                pupil.kana,
                                pupil.mark.isEmpty() ? PupilMarks().front().key : pupil.mark,
                                {},
                                0,
                                false};
        if (const QString why = WhyNotKept(asKept); !why.isEmpty()) {
            return {
                {},
                QStringLiteral("%1人目「%2」: %3").arg(i + 1).arg(pupil.name.simplified(), why)};
        }
    }
    const auto staying = std::count_if(file.pupils.begin(), file.pupils.end(),
                                       [](const ListedPupil& pupil) { return !pupil.leaving; });
    if (staying == 0) return {{}, QStringLiteral("生徒が一人も書かれていません")};
    if (staying > kMostPupils) {
        return {{},
                QStringLiteral("生徒が %1 人います。学級名簿は %2 人までです")
                    .arg(staying)
                    .arg(kMostPupils)};
    }
    return file;
}

ClassFile ReadClassFile(const QString& path) {
    QByteArray bytes;
    if (QString problem; !ReadWhole(path, kLargestFile, &bytes, &problem)) return {{}, problem};
    // A roster of OneRoster 1.2 keeps who is a student in roles.csv beside users.csv.
    std::optional<QByteArray> roles;
    const QString rolesPath = QFileInfo(path).dir().filePath(QStringLiteral("roles.csv"));
    if (QFileInfo(rolesPath).exists()) {
        QByteArray rolesBytes;
        if (QString problem; !ReadWhole(rolesPath, kLargestFile * 4, &rolesBytes, &problem)) {
            return {{}, QStringLiteral("roles.csv: ") + problem};
        }
        roles = std::move(rolesBytes);
    }
    return ParseClassFile(bytes, roles);
}

std::vector<ClassPupil> MergeIntoClass(const std::vector<ClassPupil>& list,
                                       const std::vector<ListedPupil>& listed,
                                       const std::function<QString()>& newId) {
    int nextPosition = 0;
    // Each pupil looked up once, by id or by name and reading, however long the file.
    std::unordered_map<QString, const ClassPupil*> byId;
    std::unordered_map<QString, const ClassPupil*> byName;
    for (const ClassPupil& pupil : list) {
        nextPosition = std::max(nextPosition, pupil.position + 1);
        byId.emplace(pupil.id, &pupil);
        byName.emplace(pupil.name + QChar(u'\n') + pupil.kana, &pupil);
    }
    // The marks of the list as it grows, so that new pupils get marks apart from each other.
    MarkCounts marks(list);
    std::vector<ClassPupil> changed;
    for (const ListedPupil& entry : listed) {
        const auto& index = entry.id.isEmpty() ? byName : byId;
        const auto found =
            index.find(entry.id.isEmpty() ? entry.name + QChar(u'\n') + entry.kana : entry.id);
        if (found == index.end()) {
            if (entry.leaving) continue;
            changed.push_back({entry.id.isEmpty() ? newId() : entry.id,
                               entry.name,
                               entry.kana,
                               entry.mark.isEmpty() ? marks.LeastUsed() : entry.mark,
                               {},
                               nextPosition++,
                               false});
            marks.Add(changed.back().mark);
            continue;
        }
        ClassPupil pupil = *found->second;
        pupil.name = entry.name;
        pupil.kana = entry.kana;
        if (!entry.mark.isEmpty()) pupil.mark = entry.mark;
        pupil.retired = entry.leaving;
        if (pupil != *found->second) changed.push_back(std::move(pupil));
    }
    return changed;
}

}  // namespace minaton
