/*
 * Reads a teacher's class list from a file and folds listed pupils into the class list. The bytes
 * are decoded as UTF-8 or Shift-JIS and split into CSV rows. Columns are found by their Japanese
 * header names, and each data row becomes a ListedPupil. The whole set is then checked against
 * what the record keeps. Any problem yields no pupils and a message naming the line or pupil.
 * MergeIntoClass matches listed pupils to the existing list by id or by name and reading, and
 * returns only the pupils that are new or changed.
 */
#include "record/class_list/class_import.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "record/files/record_files.h"

namespace minaton {

namespace {

// A class's list is small; a file far larger is not one.
constexpr qint64 kLargestFile = 4 * 1024 * 1024;
// A class's list many times over.
constexpr std::size_t kMostRows = 5000;

// Gives "<line>行目: <what>". The line is the one CsvRows reports, where the row begins, so a row
// with a quoted line break is named by its first line.
QString LineProblem(int line, const QString& what) {
    return QStringLiteral("%1行目: %2").arg(line).arg(what);
}

using Header = CsvHeader;

// Precondition: rows is not empty and `lines` runs parallel to it. rows[0] is the header. The
// first bad row stops the reading, and file.pupils then holds the rows before it, which
// ParseClassFile throws away.
ClassFile ParseTeachersList(const std::vector<QStringList>& rows, const std::vector<int>& lines) {
    ClassFile file;
    const Header header(rows.front());
    // Find takes the first alias the header has. ふりがな and しるし may be missing: their column is then
    // -1, and Header::In gives an empty cell for every row.
    const int name = header.Find({"名前", "なまえ", "氏名"});
    const int kana = header.Find({"ふりがな", "フリガナ", "よみがな", "読み", "よみ"});
    const int mark = header.Find({"しるし", "マーク"});
    if (name < 0) {
        file.problem = QStringLiteral(
            "1行目に「名前,ふりがな」のような見出しがありません（学校の名簿なら、OneRoster "
            "の users.csv があるフォルダを選んでください）");
        return file;
    }
    std::set<std::pair<QString, QString>> seen;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        // The id stays empty, so MergeIntoClass will match this pupil by name and reading. The
        // reading is stored as hiragana, and leaving is always false in a teacher's list.
        ListedPupil pupil{
            {}, Header::In(rows[i], name), AsHiragana(Header::In(rows[i], kana)), {}, false};
        if (pupil.name.isEmpty()) {
            file.problem = LineProblem(lines[i], QStringLiteral("名前がありません"));
            return file;
        }
        if (const QString wanted = Header::In(rows[i], mark); !wanted.isEmpty()) {
            // Accepts a key in any case or a reading in kana, e.g. "DOG" or "イヌ". Both give the
            // mark whose key "dog" is stored.
            const PupilMark* found = MarkNamed(wanted);
            if (found == nullptr) {
                file.problem =
                    LineProblem(lines[i], QStringLiteral("しるし「%1」はありません").arg(wanted));
                return file;
            }
            pupil.mark = found->key;
        }
        // Two rows may share a name if their readings differ. An identical name and reading pair
        // is refused, since MergeIntoClass would find both rows under the same name and reading
        // key.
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

// Each pupil is judged as it would be stored. A missing id becomes "-" because newId makes the
// real one later. A missing mark becomes the catalogue's first, so WhyNotKept really checks only
// the name, reading and any mark given. The first failure is reported with its 1-based place.
QString WhyListedNotKept(const std::vector<ListedPupil>& pupils) {
    for (std::size_t i = 0; i < pupils.size(); ++i) {
        const ListedPupil& pupil = pupils[i];
        const ClassPupil asKept{pupil.id.isEmpty() ? QStringLiteral("-") : pupil.id,
                                pupil.name,
                                pupil.kana,
                                pupil.mark.isEmpty() ? PupilMarks().front().key : pupil.mark,
                                {},
                                0,
                                false};
        if (const QString why = WhyNotKept(asKept); !why.isEmpty()) {
            // simplified() collapses runs of whitespace in the name, so the message stays on one
            // line.
            return QStringLiteral("%1人目「%2」: %3").arg(i + 1).arg(pupil.name.simplified(), why);
        }
    }
    // Pupils marked leaving do not count. The limit applies to this listing alone, not to the list
    // it will be merged into.
    const auto staying = std::count_if(pupils.begin(), pupils.end(),
                                       [](const ListedPupil& pupil) { return !pupil.leaving; });
    if (staying == 0) return QStringLiteral("生徒が一人も書かれていません");
    if (staying > kMostPupils) {
        return QStringLiteral("生徒が %1 人います。学級名簿は %2 人までです")
            .arg(staying)
            .arg(kMostPupils);
    }
    return {};
}

// Order matters: decode, split, cap the row count, read the rows, then judge the pupils. The
// aggregate `{{}, problem}` means no pupils and that problem.
ClassFile ParseClassFile(const QByteArray& bytes) {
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
    ClassFile file = ParseTeachersList(rows, lines);
    // All or nothing: what came before a bad line is not a list.
    if (!file.problem.isEmpty()) return {{}, file.problem};
    if (QString why = WhyListedNotKept(file.pupils); !why.isEmpty()) return {{}, why};
    return file;
}

// ReadWhole refuses files over kLargestFile, and its own problem text is passed on as is.
ClassFile ReadClassFile(const QString& path) {
    QByteArray bytes;
    if (QString problem; !ReadWhole(path, kLargestFile, &bytes, &problem)) return {{}, problem};
    return ParseClassFile(bytes);
}

// New pupils are placed after the highest existing position, in the file's order. For example,
// positions 0, 3 and 5 give new pupils 6, 7 and so on.
std::vector<ClassPupil> MergeIntoClass(const std::vector<ClassPupil>& list,
                                       const std::vector<ListedPupil>& listed,
                                       const std::function<QString()>& newId) {
    int nextPosition = 0;
    // Each pupil looked up once, by id or by name and reading, however long the file.
    std::unordered_map<QString, const ClassPupil*> byId;
    std::unordered_map<QString, const ClassPupil*> byName;
    for (const ClassPupil& pupil : list) {
        nextPosition = std::max(nextPosition, pupil.position + 1);
        // emplace keeps the first pupil when a key repeats.
        byId.emplace(pupil.id, &pupil);
        // The key joins name and reading with a line feed, which no kept text may hold. So
        // "ab"+"c" and "a"+"bc" never meet.
        byName.emplace(pupil.name + QChar(u'\n') + pupil.kana, &pupil);
    }
    // The marks of the list as it grows, so that new pupils get marks apart from each other.
    MarkCounts marks(list);
    std::vector<ClassPupil> changed;
    for (const ListedPupil& entry : listed) {
        // A roster entry, which has an id, is looked up by id. A teacher's entry is looked up by
        // name and reading.
        const auto& index = entry.id.isEmpty() ? byName : byId;
        const auto found =
            index.find(entry.id.isEmpty() ? entry.name + QChar(u'\n') + entry.kana : entry.id);
        if (found == index.end()) {
            // A pupil who is leaving and not on the list needs nothing saved.
            if (entry.leaving) continue;
            // newId is called only for teacher entries. Without a mark, the least used one is
            // given. Starting from an empty list, the first new pupil gets "dog", and after Add
            // the next gets "cat".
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
        // Starts from the stored pupil so that photo, position and id survive. A retired pupil
        // listed again without leaving is brought back onto the tiles.
        ClassPupil pupil = *found->second;
        pupil.name = entry.name;
        pupil.kana = entry.kana;
        if (!entry.mark.isEmpty()) pupil.mark = entry.mark;
        pupil.retired = entry.leaving;
        // The defaulted == compares every field, so pupils the file leaves as they were are not
        // returned.
        if (pupil != *found->second) changed.push_back(std::move(pupil));
    }
    return changed;
}

}  // namespace minaton
