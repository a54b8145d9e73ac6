// The class list: read from a school's roster or a teacher's spreadsheet in either encoding,
// taken in all or nothing and only once, kept in the record beside the trips that name its
// pupils by id.
#include "record/class_list/class_list.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <set>

#include "assets/mark_pictures.h"
#include "common/shift_jis.h"
#include "record/class_list/class_import.h"
#include "record/store/pending_records.h"
#include "record/store/record_store.h"
#include "record/store/trip_recorder.h"
#include "tests/support/work_dir.h"

namespace minaton {
namespace {

// Passes the literal's bytes through as they are, so the parser gets the text in the source file's
// own UTF-8.
QByteArray Utf8(const char* text) { return QByteArray(text); }

// Turns the UTF-8 literal into CP932 bytes, the form a spreadsheet saving in Shift-JIS gives the
// parser.
QByteArray ShiftJis(const char* text) { return QByteArray::fromStdString(Utf8ToCp932(text)); }

// The expected pupils show what reading does to a row: kana given in katakana comes back in
// hiragana (スズキ ハナコ becomes すずき はなこ), a mark named by its reading (いぬ) comes back as its key
// (dog), a quoted name keeps its comma, the byte-order mark and the blank last line add no pupil,
// and a list with no id column gives every pupil an empty id.
TEST(ClassFile, ReadsEachFormatAndEncodingAPupilsCanBeListedIn) {
    struct Case {
        const char* what;
        QByteArray bytes;
        // Each expected pupil is written as id, name, kana, mark, leaving, the order the loop
        // below compares them in.
        std::vector<ListedPupil> expected;
    };
    const std::vector<Case> cases = {
        {"a teacher's list in UTF-8 with a byte-order mark, marks by name and by key",
         Utf8("\xEF\xBB\xBF名前,ふりがな,しるし\r\nやまだ たろう,やまだ たろう,いぬ\r\n"
              "\"鈴木, 花子\",スズキ ハナコ,rocket\r\n\r\n"),
         {{"", "やまだ たろう", "やまだ たろう", "dog", false},
          {"", "鈴木, 花子", "すずき はなこ", "rocket", false}}},
        {"the same list as a spreadsheet saves it in Shift-JIS, without marks",
         ShiftJis("名前,ふりがな\r\n山田 太郎,やまだ たろう\r\n高橋 一郎,たかはし いちろう\r\n"),
         {{"", "山田 太郎", "やまだ たろう", "", false},
          {"", "高橋 一郎", "たかはし いちろう", "", false}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const ClassFile file = ParseClassFile(test.bytes);
        // A refused file stops the case here and prints its message, instead of going on to
        // compare an empty list.
        ASSERT_TRUE(file.problem.isEmpty()) << file.problem.toStdString();
        // The sizes must agree before the loop indexes both lists by the same position.
        ASSERT_EQ(file.pupils.size(), test.expected.size());
        for (std::size_t i = 0; i < test.expected.size(); ++i) {
            EXPECT_EQ(file.pupils[i].id, test.expected[i].id);
            EXPECT_EQ(file.pupils[i].name, test.expected[i].name);
            EXPECT_EQ(file.pupils[i].kana, test.expected[i].kana);
            EXPECT_EQ(file.pupils[i].mark, test.expected[i].mark);
            EXPECT_EQ(file.pupils[i].leaving, test.expected[i].leaving);
        }
    }
}

TEST(ClassFile, ABadFileIsRefusedWholeWithTheLineToLookAt) {
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* problem;  // a part of the message
    };
    const std::vector<Case> cases = {
        {"no header", Utf8("山田 太郎,やまだ たろう\n"), "見出し"},
        {"a name missing on the third line", Utf8("名前,ふりがな\nA,a\n,b\n"), "3行目"},
        {"an unknown mark", Utf8("名前,しるし\nA,どらごん\n"), "どらごん"},
        {"the same pupil twice", Utf8("名前,ふりがな\nA,a\nA,a\n"), "3行目"},
        {"neither UTF-8 nor Shift-JIS", QByteArray("\xFF\xFE\x41\x00\xFF\xFF", 6), "文字コード"},
        {"a name with a control character",
         Utf8("名前\nA\x07"
              "B\n"),
         "制御文字"},
        {"a name of zero-width spaces alone", Utf8("名前\n\u200b\u200b\n"), "名前は"},
        {"a name that reorders what follows it", Utf8("名前\nA\u202eB\n"), "制御文字"},
        {"more pupils than a class has",
         [] {
             // The loop runs i from 0 through kMostPupils, so the file holds exactly one name more
             // than the bound. The names B0, B1, … all differ, so only the count can be what
             // refuses the file.
             QByteArray rows = "名前\n";
             for (int i = 0; i <= kMostPupils; ++i) rows += "B" + QByteArray::number(i) + "\n";
             return rows;
         }(),
         "200 人まで"},
        {"a whole school's rows", Utf8("名前\n") + QByteArray("C\n").repeated(100000),
         "行が多すぎます"},
        {"nobody in it", Utf8("名前,ふりがな\n"), "一人も"},
        {"an empty file", Utf8(""), "空"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const ClassFile file = ParseClassFile(test.bytes);
        // All or nothing: even rows that were fine before the bad one must not come back.
        EXPECT_TRUE(file.pupils.empty());
        EXPECT_TRUE(file.problem.contains(QString::fromUtf8(test.problem)))
            << file.problem.toStdString();
    }
}

TEST(ClassFile, AQuotedFieldMayHoldCommasQuotesAndLineBreaks) {
    std::vector<int> lines;
    const std::vector<QStringList> rows =
        CsvRows(QStringLiteral("a,\"b,\"\"c\"\"\nd\"\n\ne,f\nab\"c,d\"e,x"), &lines);
    ASSERT_EQ(rows.size(), 3u);
    // Inside quotes a doubled quote reads as one quote, and the line break stays in the field.
    EXPECT_EQ(rows[0], (QStringList{QStringLiteral("a"), QStringLiteral("b,\"c\"\nd")}));
    EXPECT_EQ(rows[1], (QStringList{QStringLiteral("e"), QStringLiteral("f")}));
    // A quote inside a field that did not begin with one is a character like any other.
    EXPECT_EQ(rows[2],
              (QStringList{QStringLiteral("ab\"c"), QStringLiteral("d\"e"), QStringLiteral("x")}));
    EXPECT_EQ(lines, (std::vector<int>{1, 4, 5}));
}

// For every cut, the text goes to the parser in two Feed calls, and the result must equal the
// single pass of CsvRows, rows and start lines alike. The parser therefore has to carry an open
// quote, a quote that may be the first of a doubled pair, and a CR awaiting its LF across the cut.
// The whole text gives four rows: the blank line gives none, and "g,\"\"\"\"" gives g and a single
// quote.
TEST(ClassFile, CsvReadInPiecesGivesTheRowsOfTheWholeWhereverItIsCut) {
    // Doubled quotes, line breaks in quotes, CR LF split between pieces, a last row unended.
    const QString text = QStringLiteral("a,\"b\"\"c\"\r\n\"d\r\ne\",f\r\n\r\ng,\"\"\"\"\nh");
    std::vector<int> wholeLines;
    const std::vector<QStringList> whole = CsvRows(text, &wholeLines);
    ASSERT_EQ(whole.size(), 4u);
    // The cut runs from 0 through text.size(), so the case with all in the first piece and the
    // case with all in the second are both tried.
    for (qsizetype cut = 0; cut <= text.size(); ++cut) {
        SCOPED_TRACE(cut);
        std::vector<QStringList> rows;
        std::vector<int> lines;
        const RowTaker take = [&](const QStringList& row, int line) {
            rows.push_back(row);
            lines.push_back(line);
        };
        CsvParser parser;
        ASSERT_TRUE(parser.Feed(QStringView(text).left(cut), take));
        ASSERT_TRUE(parser.Feed(QStringView(text).mid(cut), take));
        // Finish hands over the unended last row "h"; without it every cut would give one row too
        // few.
        parser.Finish(take);
        EXPECT_EQ(rows, whole);
        EXPECT_EQ(lines, wholeLines);
    }
    // A quote left open does not swallow a whole file.
    CsvParser open(100);
    EXPECT_FALSE(open.Feed(QStringLiteral("a,\"b") + QStringLiteral("c\n").repeated(50),
                           [](const QStringList&, int) {}));
}

// The count lives in a shared_ptr so that every copy of the returned function advances the same
// number. Each new Counter() starts again at new-1.
std::function<QString()> Counter() {
    auto next = std::make_shared<int>(0);
    return [next] { return QStringLiteral("new-%1").arg(++*next); };
}

// In the class, a holds dog at position 0 and b holds cat at position 1 but is retired. In the
// list, A matches a as it stands. C asks for no mark and gets cat, which only the retired b holds;
// dog, held by a, is not given. D keeps the sun it asked for. New pupils take places after the
// highest one, so C is 2 and D is 3, and C's id is the first the counter makes.
TEST(ClassMerge, NewPupilsComeLastWithMarksNoOneHasAndTheSameFileTwiceChangesNothing) {
    std::vector<ClassPupil> list = {
        {QStringLiteral("a"),
         QStringLiteral("A"),
         QStringLiteral("あ"),
         QStringLiteral("dog"),
         {},
         0,
         false},
        {QStringLiteral("b"),
         QStringLiteral("B"),
         QStringLiteral("び"),
         QStringLiteral("cat"),
         {},
         1,
         true},
    };
    const std::vector<ListedPupil> listed = {
        {{}, QStringLiteral("A"), QStringLiteral("あ"), {}, false},
        {{}, QStringLiteral("C"), QStringLiteral("し"), {}, false},
        {{}, QStringLiteral("D"), QStringLiteral("で"), QStringLiteral("sun"), false},
    };
    // The merge returns only the pupils to be saved, new or changed, and never the whole class.
    const std::vector<ClassPupil> changed = MergeIntoClass(list, listed, Counter());
    ASSERT_EQ(changed.size(), 2u) << "A is on the list as it is";
    EXPECT_EQ(changed[0].id, QStringLiteral("new-1"));
    EXPECT_EQ(changed[0].position, 2);
    // The retired pupil's mark is free again; dog is taken.
    EXPECT_EQ(changed[0].mark, QStringLiteral("cat"));
    EXPECT_EQ(changed[1].mark, QStringLiteral("sun"));
    EXPECT_EQ(changed[1].position, 3);
    // With the changes added, the list is what the record would hold. The same file, whose pupils
    // carry no ids, then matches every pupil and gives nothing to save.
    list.insert(list.end(), changed.begin(), changed.end());
    EXPECT_TRUE(MergeIntoClass(list, listed, Counter()).empty());
}

// Matched by id, s-1 takes its new name and kana from the roster but keeps its frog mark, its
// photo and position 4. The retired s-2, listed as staying, comes back. s-3, listed as leaving, is
// retired. s-4 is new but already leaving, so it is not added and the changes number three.
TEST(ClassMerge, ARosterRenamesRetiresAndBringsBackByIdKeepingMarksAndPlaces) {
    const std::vector<ClassPupil> list = {
        {QStringLiteral("s-1"), QStringLiteral("山田 太郎"), QStringLiteral("やまだ たろう"),
         QStringLiteral("frog"), QByteArray("photo"), 4, false},
        {QStringLiteral("s-2"),
         QStringLiteral("B"),
         QStringLiteral("び"),
         QStringLiteral("cat"),
         {},
         5,
         true},
        {QStringLiteral("s-3"),
         QStringLiteral("C"),
         QStringLiteral("し"),
         QStringLiteral("bus"),
         {},
         6,
         false},
    };
    const std::vector<ListedPupil> roster = {
        {QStringLiteral("s-1"),
         QStringLiteral("佐藤 太郎"),
         QStringLiteral("さとう たろう"),
         {},
         false},
        {QStringLiteral("s-2"), QStringLiteral("B"), QStringLiteral("び"), {}, false},
        {QStringLiteral("s-3"), QStringLiteral("C"), QStringLiteral("し"), {}, true},
        {QStringLiteral("s-4"), QStringLiteral("E"), QStringLiteral("え"), {}, true},
    };
    const std::vector<ClassPupil> changed = MergeIntoClass(list, roster, Counter());
    ASSERT_EQ(changed.size(), 3u) << "nobody new who is leaving";
    EXPECT_EQ(changed[0].name, QStringLiteral("佐藤 太郎"));
    EXPECT_EQ(changed[0].mark, QStringLiteral("frog"));
    EXPECT_EQ(changed[0].photo, QByteArray("photo"));
    EXPECT_EQ(changed[0].position, 4);
    EXPECT_FALSE(changed[1].retired);
    EXPECT_TRUE(changed[2].retired);
}

// A class, not a school: the record keeps no more pupils on the tiles than a class has, and
// a list that would pass the bound is refused whole; retired pupils do not count.
TEST(ClassList, TheRecordKeepsNoMoreThanAClassOnTheTiles) {
    testing::WorkDir dir;
    RecordStore store(kRecordFile);
    std::vector<ClassPupil> pupils;
    // Every pupil here shares the dog mark, so the store itself does not refuse repeated marks.
    // The bound is reached exactly, and this save succeeds.
    for (int i = 0; i < kMostPupils; ++i) {
        pupils.push_back({QStringLiteral("p%1").arg(i),
                          QStringLiteral("P%1").arg(i),
                          QString(),
                          QStringLiteral("dog"),
                          {},
                          i,
                          false});
    }
    // A save adds or updates pupils by id, as the later saves of one or two pupils show, rather
    // than replacing the list.
    store.SaveClassPupils(pupils);
    const ClassPupil oneMore{
        QStringLiteral("x"), QStringLiteral("X"), QString(), QStringLiteral("cat"), {}, 999, false};
    // One more pupil on the tiles would pass kMostPupils, so the store throws RecordRefused, and
    // the count after shows nothing of the save was kept.
    EXPECT_THROW(store.SaveClassPupils({oneMore}), RecordRefused);
    EXPECT_EQ(store.ClassPupils().size(), static_cast<std::size_t>(kMostPupils));
    pupils.front().retired = true;
    // Retiring p0 in the same save that adds x keeps the pupils on the tiles at kMostPupils, so
    // the save passes; OnTheTiles leaves out the retired p0.
    store.SaveClassPupils({pupils.front(), oneMore});
    EXPECT_EQ(OnTheTiles(store.ClassPupils()).size(), static_cast<std::size_t>(kMostPupils));
}

TEST(ClassList, IsKeptInTheRecordAndTripsNameTheirPupilById) {
    testing::WorkDir dir;
    const std::vector<ClassPupil> pupils = {
        {QStringLiteral("id-1"), QStringLiteral("山田 太郎"), QStringLiteral("やまだ たろう"),
         QStringLiteral("dog"), QByteArray("\x89PNG", 4), 1, false},
        {QStringLiteral("id-2"),
         QStringLiteral("鈴木 花子"),
         QString(),
         QStringLiteral("cat"),
         {},
         0,
         false},
    };
    {
        RecordStore store(kRecordFile);
        store.SaveClassPupils(pupils);
        // The record gives pupils back ordered by position, so id-2 at 0 comes before id-1 at 1,
        // whatever order they were saved in.
        EXPECT_EQ(store.ClassPupils(), (std::vector<ClassPupil>{pupils[1], pupils[0]}));
        ClassPupil renamed = pupils[0];
        renamed.name = QStringLiteral("佐藤 太郎");
        renamed.retired = true;
        // Saving only the renamed pupil updates it by id and leaves id-2 as it was.
        store.SaveClassPupils({renamed});
        EXPECT_EQ(store.ClassPupils().back(), renamed);
        // A retired pupil stays in the record but is no longer one of the pupils on the tiles.
        EXPECT_TRUE(OnTheTiles(store.ClassPupils()).size() == 1u);
        // Unlike SaveClassPupils, ReplaceClassPupils drops every pupil it is not given.
        store.ReplaceClassPupils({pupils[1]});
        EXPECT_EQ(store.ClassPupils(), (std::vector<ClassPupil>{pupils[1]}));
    }
    QString tripId;
    {
        // The recorder lives in its own block, so it is gone before the record is opened again
        // below.
        TripRecorder recorder(kRecordFile, QStringLiteral("grocer"),
                              PupilOnTrip(QStringLiteral("鈴木 花子"), QStringLiteral("id-2")),
                              QStringLiteral("pc1"));
        tripId = recorder.TripId();
    }
    RecordStore store(kRecordFile);
    ASSERT_EQ(store.Trips().size(), 1u);
    EXPECT_EQ(store.Trips()[0].pupilId, QStringLiteral("id-2"));
    EXPECT_EQ(store.Unsent(5).at(0).start.pupilId, QStringLiteral("id-2"));
    // A trip that waited in a pending file keeps its pupil's id too.
    TripStart waiting = store.Trips()[0];
    // A fixed UUID other than the recorded trip's makes the waiting trip a new one, so the merge
    // has something to take in.
    waiting.id = QStringLiteral("00000000-0000-4000-8000-000000000001");
    ASSERT_TRUE(KeepPending(kRecordFile, {waiting}, {}));
    // MergePending returns how many pending files it took in, here the one kept just above.
    EXPECT_EQ(MergePending(store, kRecordFile), 1);
    std::set<QString> ids;
    for (const TripStart& trip : store.Trips()) ids.insert(trip.pupilId);
    // The recorded trip and the one from the pending file both name id-2, so the set holds that
    // single id.
    EXPECT_EQ(ids, (std::set<QString>{QStringLiteral("id-2")}));
}

TEST(ClassList, ThePupilTheLauncherNamesIsRecordedElseTheComputersOwn) {
    // Only the name is set at first: without an id, the launcher's pupil is not used, and the
    // computer's own name given here is recorded.
    qunsetenv(kPupilIdVariable);
    qputenv(kPupilNameVariable, "鈴木 花子");
    EXPECT_EQ(PupilFromLauncher(QStringLiteral("pc-user")).name, QStringLiteral("pc-user"))
        << "a name without an id is no pupil of the list";
    qputenv(kPupilIdVariable, "id-2");
    const PupilOnTrip named = PupilFromLauncher(QStringLiteral("pc-user"));
    EXPECT_EQ(named.name, QStringLiteral("鈴木 花子"));
    EXPECT_EQ(named.id, QStringLiteral("id-2"));
    // Both variables are cleared again so that no other test sees them.
    qunsetenv(kPupilIdVariable);
    qunsetenv(kPupilNameVariable);
}

// For every mark, a picture file must exist, and MarkNamed must find that very entry both by its
// reading and by its key in capitals. No two marks may share a reading, since the count of
// readings must equal the count of keys.
TEST(ClassList, EveryMarkHasAPictureAndAReadingOfItsOwn) {
    std::set<QString> keys, names;
    for (const PupilMark& mark : PupilMarks()) {
        keys.insert(mark.key);
        names.insert(mark.name);
        EXPECT_TRUE(QFile::exists(MarkPicture(mark.key))) << mark.key.toStdString();
        EXPECT_EQ(MarkNamed(mark.name), &mark);
        EXPECT_EQ(MarkNamed(mark.key.toUpper()), &mark);
    }
    EXPECT_GE(keys.size(), 24u);
    EXPECT_EQ(names.size(), keys.size());
    // A reading in katakana resolves to the dog mark too.
    EXPECT_EQ(MarkNamed(QStringLiteral("イヌ"))->key, QStringLiteral("dog"));
}

}  // namespace
}  // namespace minaton
