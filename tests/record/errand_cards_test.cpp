// Errand cards and register levels: read from a teacher's CSV in either encoding, all or nothing
// and only once; kept in the record; found by the shop for the pupil they were given to, card
// after card as each is done.
#include "record/practice/errand_cards.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <chrono>

#include "common/shift_jis.h"
#include "record/practice/errand_import.h"
#include "record/store/kept_lists.h"
#include "record/store/record_store.h"
#include "record/store/trip_recorder.h"
#include "record/trips/trip_events.h"
#include "tests/support/work_dir.h"

namespace minaton {
namespace {

QByteArray Utf8(const char* text) { return QByteArray(text); }
QByteArray ShiftJis(const char* text) { return QByteArray::fromStdString(Utf8ToCp932(text)); }
// Makes a QString from a UTF-8 literal, for the Japanese text the cards and messages are compared
// with.
QString Q(const char* text) { return QString::fromUtf8(text); }

// The shop's items are written in their brackets; the CSV may name an item with or without them.
const ShopItems kItems = {
    {Q("grocer"), {Q("【りんご】"), Q("【バナナ】"), Q("【ドラゴンフルーツ】")}},
    {Q("stationer"), {Q("【えんぴつ１】"), Q("【消しゴム１】")}},
};

// The same text is read as plain UTF-8, as UTF-8 with a byte-order mark, and as Shift-JIS. Rows
// with the same card name in one shop make one card whose lines follow the file, so four rows give
// three cards. A full-width １ reads as 1, and a quoted card name keeps its comma.
TEST(ErrandFile, ReadsCardsInEitherEncodingWithOrWithoutBrackets) {
    const char text[] =
        "card,shop,item,count,budget\r\n"
        "おやつ,grocer,りんご,2,500\r\n"
        "おやつ,grocer,【バナナ】,１,\r\n"
        "\"ぶんぐ, ふたつ\",stationer,えんぴつ１,3,\r\n"
        "ぶんぐ2,stationer,消しゴム１,1,\r\n";
    for (const QByteArray& bytes :
         {Utf8(text), Utf8("\xEF\xBB\xBF") + Utf8(text), ShiftJis(text)}) {
        const ErrandFile file = ParseErrandFile(bytes, kItems);
        ASSERT_TRUE(file.problem.isEmpty()) << file.problem.toStdString();
        ASSERT_EQ(file.cards.size(), 3u);
        const ErrandCard& snack = file.cards[0];
        EXPECT_EQ(snack.name, Q("おやつ"));
        EXPECT_EQ(snack.shop, Q("grocer"));
        EXPECT_EQ(snack.lines,
                  (std::vector<ErrandLine>{{Q("【りんご】"), 2}, {Q("【バナナ】"), 1}}));
        EXPECT_EQ(snack.budget, 500) << "a budget on any line of the card is the card's";
        EXPECT_EQ(file.cards[1].name, Q("ぶんぐ, ふたつ"));
        EXPECT_EQ(file.cards[1].budget, std::nullopt) << "no budget: the pupil sets it";
        EXPECT_TRUE(file.cards[1].pupils.empty()) << "given to the class";
        for (const ErrandCard& card : file.cards) {
            // With an id set on the copy, every parsed card must pass the record's WhyNotKept
            // check with no reason given.
            ErrandCard kept = card;
            kept.id = Q("x");
            EXPECT_EQ(WhyNotKept(kept), QString()) << card.name.toStdString();
        }
    }
}

TEST(ErrandFile, ABadFileIsRefusedWholeWithTheLineToLookAt) {
    const char header[] = "card,shop,item,count,budget\n";
    const struct {
        const char* what;
        QByteArray bytes;
        const char* problem;  // a part of the message
    } cases[] = {
        {"another header", Utf8("name,shop,item,count\nA,grocer,りんご,1\n"), "1行目"},
        {"an unknown shop", Utf8(header) + Utf8("A,grocer,りんご,1,\nB,bakery,パン,1,\n"),
         "3行目: 売り場（shop）「bakery」"},
        {"an item of another shop", Utf8(header) + Utf8("A,stationer,りんご,1,\n"),
         "2行目: 品物（item）「りんご」は stationer"},
        {"a count of nought", Utf8(header) + Utf8("A,grocer,りんご,0,\n"), "2行目: 数"},
        {"a count with a fraction", Utf8(header) + Utf8("A,grocer,りんご,1.5,\n"), "2行目: 数"},
        {"a count of a hundred", Utf8(header) + Utf8("A,grocer,りんご,100,\n"), "2行目: 数"},
        {"a budget that is no number", Utf8(header) + Utf8("A,grocer,りんご,1,たくさん\n"),
         "2行目: 予算"},
        {"two budgets for one card",
         Utf8(header) +
             Utf8("A,grocer,りんご,1,500\nA,grocer,バナナ,1,\nA,grocer,ドラゴンフルーツ,1,"
                  "600\n"),
         "4行目: メモ「A」の予算が 2行目"},
        {"one card in two shops",
         Utf8(header) + Utf8("A,grocer,りんご,1,\nA,stationer,えんぴつ１,1,\n"),
         "3行目: メモ「A」の売り場"},
        {"the same item twice", Utf8(header) + Utf8("A,grocer,りんご,1,\nA,grocer,【りんご】,2,\n"),
         "3行目"},
        {"a card's name missing", Utf8(header) + Utf8(",grocer,りんご,1,\n"), "2行目: メモの名前"},
        {"too many columns", Utf8(header) + Utf8("A,grocer,りんご,1,,x\n"), "2行目"},
        {"a name that looks like a format",
         Utf8(header) + Utf8("%1,grocer,りんご,1,5\n%1,grocer,バナナ,1,6\n"),
         "メモ「%1」の予算が 2行目"},
        {"a name with a control character",
         Utf8(header) + Utf8("A\x07"
                             "B,grocer,りんご,1,\n"),
         "2行目: メモの名前"},
        {"a name too long for the card",
         Utf8(header) + QString(61, u'あ').toUtf8() + ",grocer,りんご,1,\n", "2行目: メモの名前"},
        {"no card", Utf8(header), "1枚も"},
        {"neither UTF-8 nor Shift-JIS", QByteArray("\xFF\xFE\x41\x00\xFF\xFF", 6), "文字コード"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        const ErrandFile file = ParseErrandFile(test.bytes, kItems);
        EXPECT_TRUE(file.cards.empty());
        EXPECT_TRUE(file.problem.contains(Q(test.problem))) << file.problem.toStdString();
    }
}

TEST(ErrandFile, NineItemsAreMoreThanACardHolds) {
    ShopItems many{{Q("grocer"), {}}};
    QByteArray bytes = Utf8("card,shop,item,count,budget\n");
    for (int i = 1; i <= kMostErrandLines + 1; ++i) {
        // The shop knows each item in brackets while the row names it without, so every row is
        // valid apart from the count of lines.
        many[Q("grocer")].push_back(QStringLiteral("【品%1】").arg(i));
        bytes += QStringLiteral("A,grocer,品%1,1,\n").arg(i).toUtf8();
    }
    const ErrandFile file = ParseErrandFile(bytes, many);
    EXPECT_TRUE(file.cards.empty());
    EXPECT_TRUE(file.problem.startsWith(QStringLiteral("%1行目").arg(kMostErrandLines + 2)))
        << file.problem.toStdString();
}

TEST(ErrandMerge, ACardOfTheSameShopAndNameIsReplacedAndTheSameFileTwiceChangesNothing) {
    int made = 0;
    const auto newId = [&made] { return QStringLiteral("card-%1").arg(++made); };
    const ErrandFile file = ParseErrandFile(
        Utf8("card,shop,item,count,budget\nA,grocer,りんご,2,500\nB,stationer,えんぴつ１,1,\n"),
        kItems);
    // Into an empty list, each card gets the next id from newId in file order, so A is card-1 and
    // B card-2, with positions 0 and 1.
    std::vector<ErrandCard> kept = MergeErrandCards({}, file.cards, newId);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].id, Q("card-1"));
    EXPECT_EQ(kept[1].position, 1);
    // Merging the same cards again returns nothing and draws no id, as the next new card, which
    // gets card-3, shows.
    EXPECT_TRUE(MergeErrandCards(kept, file.cards, newId).empty());

    // The teacher gave A to one pupil and changed the file: A keeps its id and its pupil.
    kept[0].pupils = {Q("p-1")};
    const ErrandFile changed = ParseErrandFile(
        Utf8("card,shop,item,count,budget\nA,grocer,りんご,3,\nC,grocer,バナナ,1,\n"), kItems);
    // A is found by its shop and name, so it keeps card-1 and its pupil but takes the file's new
    // lines, and its budget, now left blank, becomes none. B is not in the file and is not among
    // the cards returned. C is new, takes card-3, and takes position 2 after the kept 0 and 1.
    const std::vector<ErrandCard> saved = MergeErrandCards(kept, changed.cards, newId);
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].id, Q("card-1"));
    EXPECT_EQ(saved[0].pupils, std::vector<QString>{Q("p-1")});
    EXPECT_EQ(saved[0].lines, (std::vector<ErrandLine>{{Q("【りんご】"), 3}}));
    EXPECT_EQ(saved[0].budget, std::nullopt);
    EXPECT_EQ(saved[1].id, Q("card-3"));
    EXPECT_EQ(saved[1].position, 2);
}

// The differences count every card line bought in another number and every item bought that the
// card does not name. The first difference follows the card's order and comes before any extra
// item. With nothing bought, both lines differ, and the first is the apple with 0 bought.
TEST(ErrandMatch, NamesTheFirstLineThatDiffersAndWhatWasBoughtBeyondTheCard) {
    const ErrandCard card{.id = Q("c"),
                          .name = Q("A"),
                          .shop = Q("grocer"),
                          .lines = {{Q("【りんご】"), 2}, {Q("【バナナ】"), 1}}};
    const struct {
        const char* what;
        std::map<QString, int> bought;
        int differences;
        const char* first;  // empty: matched
        int firstBought;
    } cases[] = {
        {"as the card asks", {{Q("【りんご】"), 2}, {Q("【バナナ】"), 1}}, 0, "", 0},
        {"one apple short", {{Q("【りんご】"), 1}, {Q("【バナナ】"), 1}}, 1, "【りんご】", 1},
        {"no banana", {{Q("【りんご】"), 2}}, 1, "【バナナ】", 0},
        {"a dragon fruit as well",
         {{Q("【りんご】"), 2}, {Q("【バナナ】"), 1}, {Q("【ドラゴンフルーツ】"), 1}},
         1,
         "【ドラゴンフルーツ】",
         1},
        {"nothing at all", {}, 2, "【りんご】", 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        const ErrandMatch match = MatchCart(card, test.bought);
        EXPECT_EQ(match.Differences(), test.differences);
        EXPECT_EQ(match.Matched(), test.differences == 0);
        const ErrandMatch::Line* first = match.FirstDifference();
        if (test.differences == 0) {
            EXPECT_EQ(first, nullptr);
            continue;
        }
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->item, Q(test.first));
        EXPECT_EQ(first->bought, test.firstBought);
    }
}

TEST(RegisterLevels, APupilsOwnLevelWinsOverTheClasssAndNothingOfferedIsNoLevel) {
    const std::vector<RegisterLevel> levels = {
        {QString(), 0b001010000},  // the class: 100 yen coins and 1000 yen notes
        {Q("p-1"), 0b000010000},   // one pupil: 100 yen coins only
        {Q("p-2"), 0},             // damaged: offers nothing
    };
    // p-1 has a level of its own, so it wins. p-2's level of 0 offers nothing, so p-2 falls back
    // to the class's level, as do the unknown p-3 and the empty id. With no levels at all, every
    // coin and note is offered.
    EXPECT_EQ(OfferedTo(levels, Q("p-1")), 0b000010000);
    EXPECT_EQ(OfferedTo(levels, Q("p-2")), 0b001010000);
    EXPECT_EQ(OfferedTo(levels, Q("p-3")), 0b001010000);
    EXPECT_EQ(OfferedTo(levels, QString()), 0b001010000) << "a pupil without a list";
    EXPECT_EQ(OfferedTo({}, Q("p-1")), kEveryCoinAndNote);
    EXPECT_FALSE(IsOfferable(0));
    EXPECT_FALSE(IsOfferable(0x200));
    EXPECT_TRUE(IsOfferable(kEveryCoinAndNote));
}

// A pupil's trip with a card, paid right, with the cart as it came out.
void ShopByCard(const PupilOnTrip& pupil, const ErrandCard& card, bool matched) {
    TripRecorder recorder(kRecordFile, card.shop, pupil, QStringLiteral("pc1"));
    recorder.Note(trip_events::ErrandShown(card));
    std::map<QString, int> bought;
    // When matched is false, one of each item more than the card asks is bought, so every line
    // differs.
    for (const ErrandLine& line : card.lines) bought[line.item] = line.count + (matched ? 0 : 1);
    recorder.Note(trip_events::ErrandChecked(card, MatchCart(card, bought)));
    // The trip must be settled in the record within five seconds before the next PracticeIn reads
    // it.
    ASSERT_TRUE(recorder.Settle(std::chrono::seconds(5)));
}

// The withdrawn card at position 0 is never offered. Hanako's own card at position 1 comes before
// the class card at 2. The stationery card is given only to p-1 and p-2, so the pupil without an
// id finds none there. Hanako has no level of her own and is offered the class's; Taro's own level
// wins for him.
TEST(ShopPractice, TheShopFindsThePupilsFirstCardNotYetDoneAndTheirLevel) {
    testing::WorkDir dir;
    const auto usable = [](const ErrandCard&) { return true; };
    const PupilOnTrip hanako(Q("鈴木 花子"), Q("p-1"));
    const PupilOnTrip taro(Q("山田 太郎"), Q("p-2"));
    const PupilOnTrip byName(Q("pc-user"));
    EXPECT_FALSE(PracticeIn(kRecordFile, Q("grocer"), hanako, usable).card)
        << "no record: the everyday shop";

    const auto card = [](const char* id, const char* shop, std::vector<QString> pupils,
                         int position) {
        return ErrandCard{.id = Q(id),
                          .name = Q(id),
                          .shop = Q(shop),
                          .lines = {{Q("【りんご】"), 1}},
                          .budget = 300,
                          .pupils = std::move(pupils),
                          .position = position};
    };
    ErrandCard withdrawn = card("withdrawn", "grocer", {}, 0);
    withdrawn.withdrawn = true;
    const std::vector<ErrandCard> cards = {
        withdrawn,
        card("hanako-first", "grocer", {Q("p-1")}, 1),
        card("class", "grocer", {}, 2),
        card("stationery", "stationer", {Q("p-1"), Q("p-2")}, 3),
    };
    {
        RecordStore store(kRecordFile);
        store.SaveErrandCards(cards);
        store.SaveRegisterLevels({{QString(), 0b001010000}, {Q("p-2"), 0b000010000}});
        EXPECT_EQ(store.ErrandCards(), cards);
    }
    const auto cardOf = [&](const PupilOnTrip& pupil, const char* shop) {
        const ShopPractice practice = PracticeIn(kRecordFile, Q(shop), pupil, usable);
        return practice.card ? practice.card->id.toStdString() : std::string("none");
    };
    EXPECT_EQ(cardOf(hanako, "grocer"), "hanako-first");
    EXPECT_EQ(cardOf(taro, "grocer"), "class");
    EXPECT_EQ(cardOf(byName, "grocer"), "class") << "without a class list: the class's cards";
    EXPECT_EQ(cardOf(taro, "stationer"), "stationery");
    EXPECT_EQ(cardOf(byName, "stationer"), "none");
    EXPECT_EQ(PracticeIn(kRecordFile, Q("grocer"), hanako, usable).offered, 0b001010000);
    EXPECT_EQ(PracticeIn(kRecordFile, Q("grocer"), taro, usable).offered, 0b000010000);

    // A card bought otherwise than it asked comes again; one bought as asked gives way to the
    // next, and once all are done the shop is the everyday one.
    ShopByCard(hanako, cards[1], false);
    EXPECT_EQ(cardOf(hanako, "grocer"), "hanako-first");
    ShopByCard(hanako, cards[1], true);
    EXPECT_EQ(cardOf(hanako, "grocer"), "class");
    EXPECT_EQ(cardOf(taro, "grocer"), "class") << "one pupil's card done is not another's";
    ShopByCard(hanako, cards[2], true);
    EXPECT_EQ(cardOf(hanako, "grocer"), "none");
    EXPECT_EQ(cardOf(byName, "grocer"), "class");
    ShopByCard(byName, cards[2], true);
    EXPECT_EQ(cardOf(byName, "grocer"), "none");

    // A card the shop cannot show is passed over.
    RecordStore(kRecordFile).SaveErrandCards({card("unusable", "grocer", {Q("p-2")}, -1)});
    const auto notUnusable = [](const ErrandCard& c) { return c.id != Q("unusable"); };
    EXPECT_EQ(PracticeIn(kRecordFile, Q("grocer"), taro, notUnusable).card->id, Q("class"));
}

TEST(ShopPractice, ARecordOfTheLastVersionIsBroughtUpToKeepCardsAndLevels) {
    testing::WorkDir dir;
    { RecordStore made(kRecordFile); }
    {
        // The record as the last version made it: without the tables of the practice.
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Q("old"));
        database.setDatabaseName(kRecordFile);
        ASSERT_TRUE(database.open());
        QSqlQuery query(database);
        for (const char* statement :
             {"DROP TABLE errand_cards", "DROP TABLE register_levels", "PRAGMA user_version = 3"}) {
            ASSERT_TRUE(query.exec(Q(statement))) << statement;
        }
        database.close();
    }
    // The connection is removed only after the block has ended, once its QSqlDatabase handle is
    // gone.
    QSqlDatabase::removeDatabase(Q("old"));
    // Opening the old record must bring back the dropped tables, since the reads and saves below
    // use them.
    RecordStore store(kRecordFile);
    EXPECT_TRUE(store.ErrandCards().empty());
    // A second level for the class replaces the first instead of adding a row, so a single entry
    // with the later value remains.
    store.SaveRegisterLevels({{QString(), 0b000010000}});
    store.SaveRegisterLevels({{QString(), 0b001010000}});
    EXPECT_EQ(store.RegisterLevels(), (std::vector<RegisterLevel>{{QString(""), 0b001010000}}));
}

}  // namespace
}  // namespace minaton
