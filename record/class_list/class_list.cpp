/*
 * Holds the fixed catalogue of pupil marks and the rules over the class list. These cover finding
 * a mark by key or reading and counting marks in use, so a new pupil gets the least used one. They
 * also pick out and order the pupils shown on tiles, and judge a pupil or a whole list against the
 * limits shared with the server. WhyNotKept is the check for one pupil; WhyListNotKept and
 * WhyTooManyOnTheTiles are the checks for the whole list.
 */
#include "record/class_list/class_list.h"

#include <algorithm>
#include <array>

namespace minaton {

namespace {

// The array's order is the catalogue's order. LeastUsed settles ties by it, and callers take
// front() ("dog") as the default mark, so reordering changes which marks new pupils get.
const std::array<PupilMark, 24> kMarks = {{
    {QStringLiteral("dog"), QStringLiteral("いぬ")},
    {QStringLiteral("cat"), QStringLiteral("ねこ")},
    {QStringLiteral("rabbit"), QStringLiteral("うさぎ")},
    {QStringLiteral("bear"), QStringLiteral("くま")},
    {QStringLiteral("elephant"), QStringLiteral("ぞう")},
    {QStringLiteral("penguin"), QStringLiteral("ぺんぎん")},
    {QStringLiteral("frog"), QStringLiteral("かえる")},
    {QStringLiteral("chick"), QStringLiteral("ひよこ")},
    {QStringLiteral("fish"), QStringLiteral("さかな")},
    {QStringLiteral("apple"), QStringLiteral("りんご")},
    {QStringLiteral("banana"), QStringLiteral("ばなな")},
    {QStringLiteral("grapes"), QStringLiteral("ぶどう")},
    {QStringLiteral("watermelon"), QStringLiteral("すいか")},
    {QStringLiteral("car"), QStringLiteral("くるま")},
    {QStringLiteral("bus"), QStringLiteral("ばす")},
    {QStringLiteral("train"), QStringLiteral("きかんしゃ")},
    {QStringLiteral("aeroplane"), QStringLiteral("ひこうき")},
    {QStringLiteral("boat"), QStringLiteral("ふね")},
    {QStringLiteral("rocket"), QStringLiteral("ろけっと")},
    {QStringLiteral("sun"), QStringLiteral("たいよう")},
    {QStringLiteral("star"), QStringLiteral("ほし")},
    {QStringLiteral("umbrella"), QStringLiteral("かさ")},
    {QStringLiteral("flower"), QStringLiteral("はな")},
    {QStringLiteral("balloon"), QStringLiteral("ふうせん")},
}};

}  // namespace

// A view over the static array, so the pointers MarkNamed returns stay valid for the whole
// program.
std::span<const PupilMark> PupilMarks() { return kMarks; }

// The input is trimmed. It matches a key ignoring case, or a name after katakana is turned into
// hiragana: " Dog " gives dog, and "ネコ" becomes "ねこ" and gives cat. The first match in catalogue
// order is returned.
const PupilMark* MarkNamed(const QString& keyOrName) {
    const QString wanted = keyOrName.trimmed();
    const QString reading = AsHiragana(wanted);
    for (const PupilMark& mark : kMarks) {
        if (mark.key.compare(wanted, Qt::CaseInsensitive) == 0 || mark.name == reading) {
            return &mark;
        }
    }
    return nullptr;
}

// One counter per catalogue mark, starting at zero. Retired pupils are skipped because they are
// not on the tiles.
MarkCounts::MarkCounts(const std::vector<ClassPupil>& list) : users_(kMarks.size(), 0) {
    for (const ClassPupil& pupil : list) {
        if (!pupil.retired) Add(pupil.mark);
    }
}

// A key not in the catalogue, an empty one included, adds to no counter.
void MarkCounts::Add(const QString& mark) {
    for (std::size_t i = 0; i < kMarks.size(); ++i) {
        if (kMarks[i].key == mark) ++users_[i];
    }
}

// min_element returns the first smallest counter, so ties go to the earlier mark. With dog 1, cat
// 0 and rabbit 0, the result is cat.
QString MarkCounts::LeastUsed() const {
    const auto fewest = std::min_element(users_.begin(), users_.end());
    return kMarks[static_cast<std::size_t>(fewest - users_.begin())].key;
}

QString LeastUsedMark(const std::vector<ClassPupil>& list) { return MarkCounts(list).LeastUsed(); }

// Only pupils who are not retired count toward the limit.
QString WhyListNotKept(const std::vector<ClassPupil>& list) {
    const auto onTiles = std::count_if(list.begin(), list.end(),
                                       [](const ClassPupil& pupil) { return !pupil.retired; });
    return WhyTooManyOnTheTiles(onTiles);
}

// Exactly kMostPupils is allowed: 200 passes and 201 is refused.
QString WhyTooManyOnTheTiles(qsizetype onTiles) {
    if (onTiles <= kMostPupils) return {};
    return QStringLiteral("学級名簿は %1 人までです（%2 人になります）")
        .arg(kMostPupils)
        .arg(onTiles);
}

// stable_sort keeps the list's own order among pupils with equal positions.
std::vector<ClassPupil> OnTheTiles(const std::vector<ClassPupil>& list) {
    std::vector<ClassPupil> shown;
    std::copy_if(list.begin(), list.end(), std::back_inserter(shown),
                 [](const ClassPupil& pupil) { return !pupil.retired; });
    std::stable_sort(shown.begin(), shown.end(), [](const ClassPupil& a, const ClassPupil& b) {
        return a.position < b.position;
    });
    return shown;
}

// A linear search that returns the first pupil with the id.
const ClassPupil* PupilWithId(const std::vector<ClassPupil>& list, const QString& id) {
    const auto found = std::find_if(list.begin(), list.end(),
                                    [&](const ClassPupil& pupil) { return pupil.id == id; });
    return found == list.end() ? nullptr : &*found;
}

// Checks run in order: id, then name, then reading, then mark, then photo, and only the first
// failure is reported. The name must have at least one character once blanks and zero-width
// characters are trimmed. The reading may be empty.
QString WhyNotKept(const ClassPupil& pupil) {
    if (!FitsField(pupil.id, 1, kLongestPupilText)) {
        return QStringLiteral("番号は 1〜100 文字で、制御文字なしにしてください");
    }
    if (!FitsField(pupil.name, 1, kLongestPupilText, true)) {
        return QStringLiteral("名前は 1〜100 文字で、制御文字なしにしてください");
    }
    if (!FitsField(pupil.kana, 0, kLongestPupilText)) {
        return QStringLiteral("ふりがなは 100 文字までで、制御文字なしにしてください");
    }
    // MarkNamed accepts a reading or any case, but the stored value must be the key itself. "いぬ"
    // finds the mark, but it is refused because its key is "dog".
    if (const PupilMark* mark = MarkNamed(pupil.mark); mark == nullptr || mark->key != pupil.mark) {
        return QStringLiteral("しるし「%1」はありません").arg(pupil.mark);
    }
    if (pupil.photo.size() > kLargestPhoto) {
        return QStringLiteral("写真が大きすぎます");
    }
    return {};
}

// The code point is shifted in place, one QChar at a time. ア (U+30A2) becomes あ (U+3042), while ー
// (U+30FC), kanji and Latin letters are left as they are.
QString AsHiragana(const QString& kana) {
    QString hiragana = kana;
    for (QChar& c : hiragana) {
        // ァ (U+30A1) to ヶ (U+30F6) sit 0x60 above their hiragana.
        if (c.unicode() >= 0x30A1 && c.unicode() <= 0x30F6) c = QChar(c.unicode() - 0x60);
    }
    return hiragana;
}

}  // namespace minaton
