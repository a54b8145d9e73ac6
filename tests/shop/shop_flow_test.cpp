/*
 * Runs whole shop programs end to end, as a pupil would. ShopProgram starts on the budget screen,
 * or on the errand card when the practice carries one, and each click can replace the current
 * screen window. The tests then read the cart and budget files, the fake services' answers, sounds
 * and fatal failures, and the trip events recorded for the teacher. A screen closed by a click is
 * deleted later, so the fixture delivers deferred deletions before asking for the current screen.
 * Parameterised suites walk every shop's chain, check item prices and judge budget texts, and
 * ErrandTripTest covers trips begun from the teacher's errand card.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <set>

#include "common/store.h"
#include "record/trips/trip_events.h"
#include "shop/forms/budget_form.h"
#include "shop/forms/category_form.h"
#include "shop/forms/errand_form.h"
#include "shop/forms/register_form.h"
#include "shop/shop_program.h"
#include "tests/support/driving.h"
#include "tests/support/fake_services.h"
#include "tests/support/named_rows.h"
#include "tests/support/shops.h"
#include "tests/support/work_dir.h"

namespace minaton {
namespace {

namespace category = category_controls;
namespace budget = budget_controls;
namespace checkout = register_controls;
using testing::Diner;
using testing::FakeServices;
using testing::Grocer;
using testing::Stationer;
using testing::WorkDir;

// Drives a whole shop program as a pupil would, with the fake platform.
class ShopFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.ResetFamily(1);
        dir.ResetFamily(2);
    }
    void Start(const ShopConfig& config, const ShopPractice& practice = {}) {
        // Only a pointer to config is kept, so config must outlive the program. A second Start
        // replaces the earlier program and its screens.
        shop = &config;
        program =
            std::make_unique<ShopProgram>(config, services, services.trip, kSchoolName, practice);
        program->Start();
    }
    ScreenWindow* Screen() {
        // A screen that the last click scheduled for deletion is destroyed here, before the
        // current one is fetched.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return program->CurrentScreen();
    }
    QString ScreenName() { return Screen()->objectName(); }
    QLineEdit* Box(const QString& name) { return Screen()->findChild<QLineEdit*>(name); }
    QLineEdit* Quantity(int i) { return Box(category::QuantityBox(i)); }
    QPushButton* Button(const QString& name) { return testing::ButtonOf(*Screen(), name); }
    void Click(const QString& name) { testing::ClickButton(*Screen(), name); }
    void EnterBudget(const char* amount) {
        // Types the amount and presses Next; whether it was accepted is left to the caller to
        // check.
        Box(budget::kAmount)->setText(QString::fromUtf8(amount));
        Click(budget::kNext);
    }
    // Once the next screen is active: the one left stays behind it until then.
    int CountOpenScreens() {
        // Pending events are processed and deferred deletions delivered first, then only visible
        // top-level windows are counted.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        int open = 0;
        for (QWidget* window : QApplication::topLevelWidgets()) open += window->isVisible() ? 1 : 0;
        return open;
    }

    WorkDir dir;
    FakeServices services;
    const ShopConfig* shop = nullptr;
    std::unique_ptr<ShopProgram> program;
};

struct ShopCase {
    const char* name;                     // the shop's program
    std::vector<std::int32_t> subtotals;  // one of each item, in chain order
    // total is the sum of the subtotals; for the grocer, 1160 + 760 + 6750 + 5820 + 2530 + 2620 +
    // 1710 + 2770 = 24120.
    std::int32_t total;
};

class EveryShop : public ShopFlowTest, public ::testing::WithParamInterface<ShopCase> {};

TEST_P(EveryShop, WalksTheChainBothWaysAndBillsOneOfEverything) {
    const ShopCase& row = GetParam();
    Start(testing::Shop(row.name));
    ASSERT_EQ(ScreenName(), QStringLiteral("Form11"));
    EXPECT_EQ(Screen()->windowTitle(), QStringLiteral("お買い物ソフト「ミナトン」"));
    EnterBudget("100000");
    const CartFamily& family = CartFamily::Family(shop->cartFamily);
    std::map<std::string, std::int32_t> expected;
    // Every file of the family starts at 0, so a family file that this shop's chain never fills
    // must still read 0 after the walk.
    for (const char* file : family.cartFiles) expected[file] = 0;

    // Forward with 次へ, one of each item.
    const std::vector<minaton::ScreenName> chain = shop->Chain();
    for (std::size_t k = 0; k < chain.size(); ++k) {
        // categories[k] is paired with chain[k], so the walk relies on categories being listed in
        // chain order.
        const CategoryConfig& category = shop->categories[k];
        ASSERT_EQ(ScreenName(), FormName(chain[k]));
        EXPECT_EQ(CountOpenScreens(), 1);
        EXPECT_EQ(Screen()->windowTitle(),
                  QStringLiteral("お買い物ソフト「ミナトン」 for Windows"));
        // The configured window position is divided by 15 to give the client area's top-left
        // corner.
        EXPECT_EQ(Screen()->ClientGeometry().topLeft(),
                  QPoint(category.windowLeft / 15, category.windowTop / 15));
        for (int i = 0; i < 8; ++i) Quantity(i)->setText(QStringLiteral("1"));
        const bool last = k + 1 == chain.size();
        // The last category hides Next, so the forward loop ends there without a click.
        EXPECT_EQ(Button(category::kNext)->isVisible(), !last);
        if (!last) Click(category::kNext);
        // The last category's subtotal is saved by the first Back of the walk below; the others
        // are saved by Next.
        expected[shop->CartFile(category)] = row.subtotals[k];
    }
    // Back with 戻る: every screen shows what was typed, and saves its subtotal again.
    for (std::size_t k = chain.size(); k-- > 0;) {
        ASSERT_EQ(ScreenName(), FormName(chain[k]));
        for (int i = 0; i < 8; ++i) EXPECT_EQ(Quantity(i)->text(), QStringLiteral("1"));
        Click(category::kBack);
    }
    ASSERT_EQ(ScreenName(), QStringLiteral("Form11"));
    // Back from the first category reaches the budget screen, which opens empty rather than
    // showing 100000.
    EXPECT_TRUE(Box(budget::kAmount)->text().isEmpty());
    for (const auto& [file, subtotal] : expected) {
        EXPECT_EQ(ReadCartFile(file).subtotal, subtotal) << file;
    }

    // The register bills all of it: the exact amount in 1-yen coins is an exact payment.
    EnterBudget("100000");
    services.answers = {true};
    Click(category::kCheckout);
    ASSERT_EQ(ScreenName(), QStringLiteral("Form2"));
    // The whole total typed as 1-yen coins in row 0 makes an exact payment.
    Box(checkout::CountBox(0))->setText(QString::number(row.total));
    Click(checkout::kPay);
    EXPECT_EQ(Screen()->findChild<QLabel*>(checkout::kFirstLine)->text(),
              QStringLiteral("「 %1 円 ちょうどのお支払いですね。」").arg(row.total));
    Click(checkout::kBack);
    // Back from the register goes to the shop's first category, not to the category checkout was
    // pressed on.
    EXPECT_EQ(ScreenName(), FormName(shop->FirstCategory()));
}

INSTANTIATE_TEST_SUITE_P(
    Shops, EveryShop,
    ::testing::Values(ShopCase{"grocer", {1160, 760, 6750, 5820, 2530, 2620, 1710, 2770}, 24120},
                      ShopCase{"stationer", {560, 2280, 2750, 3310, 3800, 580, 1530, 1250}, 16060},
                      ShopCase{"diner", {5600, 2280, 2790, 4450}, 15120}),
    testing::RowName());

struct SlotCase {
    const char* name;
    const char* program;
    ScreenName screen;
    std::vector<std::pair<int, const char*>> quantities;
    std::int32_t subtotal;
};

class SlotPrices : public ShopFlowTest, public ::testing::WithParamInterface<SlotCase> {};

// Steps Next until the wanted screen, types the quantities and leaves with Back, which saves the
// subtotal. For example, three of the stationer's Form5 slot 1 cost 2520, which is 840 each, and a
// category saves that even though the budget is 1000.
TEST_P(SlotPrices, SameNamedItemsKeepTheirOwnPrices) {
    const SlotCase& row = GetParam();
    Start(testing::Shop(row.program));
    EnterBudget("1000");
    while (ScreenName() != FormName(row.screen)) Click(category::kNext);
    for (const auto& [slot, text] : row.quantities)
        Quantity(slot)->setText(QString::fromUtf8(text));
    Click(category::kBack);
    EXPECT_EQ(ReadCartFile(shop->CartFile(*shop->Category(row.screen))).subtotal, row.subtotal);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SlotPrices,
    ::testing::Values(SlotCase{"two hams", "grocer", ScreenName::Form7, {{0, "2"}, {1, "1"}}, 990},
                      SlotCase{"a wiener priced 290", "grocer", ScreenName::Form8, {{2, "1"}}, 290},
                      SlotCase{"scissors", "stationer", ScreenName::Form5, {{1, "3"}}, 2520},
                      SlotCase{"staplers", "stationer", ScreenName::Form7, {{7, "2"}}, 1760},
                      SlotCase{
                          "curry and eel", "diner", ScreenName::Form8, {{0, "2"}, {3, "1"}}, 2380}),
    testing::RowName());

TEST_F(ShopFlowTest, RegisterBackLeadsToTheFirstCategoryWhereverItWasEntered) {
    Start(Diner());
    EnterBudget("5000");
    // Two Next clicks reach Form10, the food court's third category, which is where checkout is
    // pressed.
    Click(category::kNext);
    Click(category::kNext);
    ASSERT_EQ(ScreenName(), QStringLiteral("Form10"));
    services.answers = {true};
    Click(category::kCheckout);
    ASSERT_EQ(ScreenName(), QStringLiteral("Form2"));
    Click(checkout::kBack);
    EXPECT_EQ(ScreenName(), QStringLiteral("Form8"));
    // Only Form8 is left open; the register window is gone.
    EXPECT_EQ(CountOpenScreens(), 1);
}

// A trip with each kind of event the learning record keeps, in the order the pupil made them.
TEST_F(ShopFlowTest, ATripTellsTheRecordEverythingThePupilDid) {
    namespace events = trip_events;
    Start(Grocer());
    // The refused text is noted as typed, and 300 is then set.
    EnterBudget("abc");
    EnterBudget("300");
    // -1 and then 1.5 are each refused at Next and noted with their reasons, so the pupil stays on
    // Form1.
    Quantity(0)->setText(QStringLiteral("-1"));
    Click(category::kNext);
    Quantity(0)->setText(QStringLiteral("1.5"));
    Click(category::kNext);
    Quantity(0)->setText(QStringLiteral("3"));  // 360 yen of dragon fruit
    // Leaving Form1 for Form3 notes the category, its subtotal 360 and every typed quantity, so
    // three dragon fruit cost 120 each.
    Click(category::kNext);
    // Three yes answers are queued, one for each of the two checkouts and one for End.
    services.answers = {true, true, true};
    // Checkout from Form3 notes that category being left, and then the register notes 360 over the
    // budget of 300.
    Click(category::kCheckout);
    Click(checkout::kBack);                     // over the budget of 300
    // 2 × 120 = 240 fits the budget.
    Quantity(0)->setText(QStringLiteral("2"));  // 240 yen
    Click(category::kCheckout);
    Box(checkout::CountBox(4))->setText(QStringLiteral("2"));  // 200 yen: not enough
    Click(checkout::kPay);
    Box(checkout::CountBox(2))->setText(QStringLiteral("4"));  // and 40 yen: exact
    Click(checkout::kPay);
    Click(checkout::kEnd);

    std::vector<QString> kinds;
    for (const TripEvent& event : services.trip.events) kinds.push_back(event.kind);
    EXPECT_EQ(kinds, (std::vector<QString>{
                         events::kBudgetRefused, events::kBudgetSet, events::kQuantityRefused,
                         events::kQuantityRefused, events::kCategoryLeft, events::kCategoryLeft,
                         events::kOverBudget, events::kCategoryLeft, events::kPayment,
                         events::kPayment, events::kTripEnded}));
    // Guards the indexed reads of detail below.
    ASSERT_EQ(kinds.size(), 11u);
    const auto detail = [&](std::size_t i) { return services.trip.events[i].detail; };
    EXPECT_EQ(detail(0)["typed"].toString(), QStringLiteral("abc"));
    EXPECT_EQ(detail(1)["budget"].toInt(), 300);
    EXPECT_EQ(detail(2)["reason"].toString(), events::kNegative);
    EXPECT_EQ(detail(3)["reason"].toString(), events::kFraction);
    EXPECT_EQ(detail(4)["category"].toString(), QStringLiteral("くだもの"));
    EXPECT_EQ(detail(4)["subtotal"].toInt(), 360);
    EXPECT_EQ(detail(4)["to"].toString(), QStringLiteral("Form3"));
    EXPECT_EQ(detail(4)["quantities"][0]["item"].toString(),
              QStringLiteral("【ドラゴンフルーツ】"));
    EXPECT_EQ(detail(4)["quantities"][0]["typed"].toString(), QStringLiteral("3"));
    EXPECT_EQ(detail(6)["bill"].toInt(), 360);
    EXPECT_EQ(detail(6)["budget"].toInt(), 300);
    EXPECT_EQ(detail(8)["outcome"].toString(), events::kNotEnough);
    EXPECT_EQ(detail(8)["handed"].toDouble(), 200.0);
    EXPECT_EQ(detail(8)["counts"][4]["yen"].toInt(), 100);
    EXPECT_EQ(detail(8)["counts"][4]["typed"].toString(), QStringLiteral("2"));
    EXPECT_EQ(detail(9)["outcome"].toString(), events::kExact);
    EXPECT_EQ(detail(9)["handed"].toDouble(), 240.0);
    EXPECT_EQ(detail(9)["change"].toInt(), 0);
    EXPECT_EQ(detail(9)["bill"].toInt(), 240);
    // End answered yes notes the trip as complete.
    EXPECT_TRUE(detail(10)["complete"].toBool());
}

// Whatever a pupil does in any shop, the teacher's program can read what the screens noted; the
// walk notes every kind, so a kind new to the screens or to the catalogue alone shows here.
TEST_F(ShopFlowTest, EveryKindTheScreensNoteIsOneTheTeachersProgramReads) {
    namespace events = trip_events;
    std::set<std::string> noted;
    for (const ShopEntry& entry : Shops()) {
        SCOPED_TRACE(entry.program);
        // Events are cleared for each shop, while noted collects kinds across every shop.
        services.trip.events.clear();
        Start(entry.configuration());
        EnterBudget("abc");
        // A budget of 1 makes the one item typed below go over it at checkout.
        EnterBudget("1");
        Quantity(0)->setText(QStringLiteral("-1"));
        Click(category::kNext);
        Quantity(0)->setText(QStringLiteral("1.5"));
        Click(category::kNext);
        Quantity(0)->setText(QStringLiteral("1"));
        services.answers = {true, true, true};
        Click(category::kCheckout);  // over the budget of 1
        // Back from the register reaches the first category and Back again reaches the budget
        // screen. There 100000 is set, so the same cart fits.
        Click(checkout::kBack);
        Click(category::kBack);
        EnterBudget("100000");
        Click(category::kCheckout);
        Click(checkout::kPay);                                     // nothing handed
        Box(checkout::CountBox(8))->setText(QStringLiteral("1"));  // 10000 yen: change
        Click(checkout::kPay);
        Click(checkout::kEnd);
        ASSERT_TRUE(services.ended);
        for (const TripEvent& event : services.trip.events) {
            noted.insert(event.kind.toStdString());
            // Every kind a screen notes must be in the catalogue.
            EXPECT_NE(events::KindNamed(event.kind), nullptr)
                << event.kind.toStdString() << " is not in the catalogue";
        }
    }
    // And a trip by the teacher's errand card.
    services.trip.events.clear();
    // A card with a budget skips the budget screen once OK is clicked, so the errand kinds are
    // noted too.
    const ErrandCard card{.id = QStringLiteral("c1"),
                          .name = QStringLiteral("くだもの"),
                          .shop = QStringLiteral("grocer"),
                          .lines = {{QStringLiteral("【ドラゴンフルーツ】"), 1}},
                          .budget = 500};
    Start(Grocer(), {.card = card});
    Click(errand_controls::kOk);
    Quantity(0)->setText(QStringLiteral("1"));
    // Two yes answers are queued, one for checkout and one for End.
    services.answers = {true, true};
    Click(category::kCheckout);
    Box(checkout::CountBox(6))->setText(QStringLiteral("1"));
    Click(checkout::kPay);
    Click(checkout::kEnd);
    for (const TripEvent& event : services.trip.events) {
        noted.insert(event.kind.toStdString());
        EXPECT_NE(events::KindNamed(event.kind), nullptr)
            << event.kind.toStdString() << " is not in the catalogue";
    }
    std::set<std::string> catalogued;
    for (const events::EventKind& row : events::Catalogue()) {
        catalogued.insert(row.kind.toStdString());
    }
    // The comparison runs both ways: a catalogued kind that none of these walks notes fails too.
    EXPECT_EQ(noted, catalogued);
}

TEST_F(ShopFlowTest, TheFoodCourtAndTheFoodSectionShareFamilyOne) {
    Start(Grocer());
    EnterBudget("3000");
    while (ScreenName() != QStringLiteral("Form8")) Click(category::kNext);  // ソーセージ
    Quantity(0)->setText(QStringLiteral("2"));
    // A text with a unit such as 1本 is kept verbatim, so the food court shows it again exactly as
    // typed.
    Quantity(5)->setText(QStringLiteral("1本"));
    Click(category::kNext);
    // Next above saved Form8 before the grocer program is replaced, and yosan.txt is shared too,
    // so it reads 3000.
    Start(Diner());
    EnterBudget("3000");
    ASSERT_EQ(ScreenName(), QStringLiteral("Form8"));  // 食事
    EXPECT_EQ(Quantity(0)->text(), QStringLiteral("2"));
    EXPECT_EQ(Quantity(5)->text(), QStringLiteral("1本"));
    EXPECT_EQ(ReadBudgetFile("yosan.txt").budget, 3000);
    Quantity(0)->setText(QStringLiteral("1"));
    Click(category::kNext);
    // The food court's change to 1 is seen again by the grocer.
    Start(Grocer());
    EnterBudget("3000");
    while (ScreenName() != QStringLiteral("Form8")) Click(category::kNext);
    EXPECT_EQ(Quantity(0)->text(), QStringLiteral("1"));
}

TEST_F(ShopFlowTest, TheStationeryShopNeverTouchesFamilyOne) {
    std::map<std::string, std::string> before;
    // Family 1's files and a preset yosan.txt are snapshotted, so any write by the stationer shows
    // up as a difference.
    for (const char* file : CartFamily::Family(1).cartFiles) before[file] = dir.Bytes(file);
    dir.Put("yosan.txt", "777\r\n");
    Start(Stationer());
    EnterBudget("20000");
    // Walks every category but the last, typing 1 into box k % 8 so the box used varies by
    // category.
    for (std::size_t k = 0; k + 1 < shop->categories.size(); ++k) {
        Quantity(k % 8)->setText(QStringLiteral("1"));
        Click(category::kNext);
    }
    // Two yes answers are queued, for checkout and for End.
    services.answers = {true, true};
    Click(category::kCheckout);
    Click(checkout::kEnd);  // Yes
    EXPECT_TRUE(services.ended);
    for (const auto& [file, bytes] : before) EXPECT_EQ(dir.Bytes(file), bytes) << file;
    EXPECT_EQ(dir.Bytes("yosan.txt"), "777\r\n");
    // The stationer's budget goes to yosan2.txt only.
    EXPECT_EQ(ReadBudgetFile("yosan2.txt").budget, 20000);
}

struct BudgetCase {
    const char* name;
    const char* text;
    std::int32_t accepted;  // 0: refused
};

class BudgetTest : public ShopFlowTest, public ::testing::WithParamInterface<BudgetCase> {};

TEST_P(BudgetTest, TakesOnlyAWholeAmountAboveZero) {
    // Focus must already be in the amount box.
    Start(Grocer());
    ASSERT_EQ(Screen()->focusWidget(), Box(budget::kAmount));
    EnterBudget(GetParam().text);
    if (GetParam().accepted != 0) {
        // An accepted amount is written as its decimal followed by CR LF, with no sound, and the
        // screen moves to Form1.
        EXPECT_EQ(dir.Bytes("yosan.txt"), std::to_string(GetParam().accepted) + "\r\n");
        EXPECT_EQ(ScreenName(), QStringLiteral("Form1"));
        EXPECT_TRUE(services.CuesPlayed().empty());
    } else {
        // A refused text writes nothing, stays on Form11, shows the message, plays Chimes2.wav and
        // leaves the text in the box to be mended.
        EXPECT_FALSE(dir.Exists("yosan.txt"));
        EXPECT_EQ(ScreenName(), QStringLiteral("Form11"));
        EXPECT_EQ(Screen()->findChild<QLabel*>(budget::kMessage)->text(),
                  QStringLiteral("予算金額を入力してください！"));
        EXPECT_EQ(services.CuesPlayed(), std::vector<std::string>{"Chimes2.wav"});
        EXPECT_EQ(Box(budget::kAmount)->text(), QString::fromUtf8(GetParam().text));
    }
}

// Accepted: a trailing 円, a leading blank, 1e3, 1000.0, full-width digits, and 2147483647, the
// largest 32-bit value. Refused: 0, -0, a negative, 1000.5, empty and letters.
INSTANTIATE_TEST_SUITE_P(
    Rows, BudgetTest,
    ::testing::Values(BudgetCase{"plain", "1000", 1000}, BudgetCase{"with yen", "1000円", 1000},
                      BudgetCase{"leading blank", " 1000", 1000},
                      BudgetCase{"exponent", "1e3", 1000},
                      BudgetCase{"whole with point", "1000.0", 1000},
                      BudgetCase{"full-width", "１０００", 1000},
                      BudgetCase{"largest", "2147483647", 2147483647}, BudgetCase{"zero", "0", 0},
                      BudgetCase{"negative", "-500", 0}, BudgetCase{"fraction", "1000.5", 0},
                      BudgetCase{"empty", "", 0}, BudgetCase{"letters", "abc", 0},
                      BudgetCase{"minus zero", "-0", 0}),
    testing::RowName());

TEST_F(ShopFlowTest, ABudgetBeyond32BitsStopsWithNothingWritten) {
    Start(Grocer());
    // 2147483648 is one past the largest 32-bit value, so it stops the program instead of being
    // refused, and it writes no file.
    EnterBudget("2147483648");
    ASSERT_EQ(services.fatalFailures.size(), 1u);
    EXPECT_FALSE(dir.Exists("yosan.txt"));
}

TEST_F(ShopFlowTest, TheBudgetScreenClearsItsMessageAndOpensEmptyEveryTime) {
    Start(Stationer());
    EnterBudget("");
    auto* message = Screen()->findChild<QLabel*>(budget::kMessage);
    ASSERT_FALSE(message->text().isEmpty());
    // Any keystroke in the box clears the refusal message.
    QTest::keyClick(Box(budget::kAmount), Qt::Key_5);
    EXPECT_TRUE(message->text().isEmpty());
    Click(budget::kNext);
    ASSERT_EQ(ScreenName(), QStringLiteral("Form1"));
    Click(category::kBack);
    ASSERT_EQ(ScreenName(), QStringLiteral("Form11"));
    // Returning to the budget screen shows an empty box. Next on it is refused without overwriting
    // the 5 already saved in yosan2.txt.
    EXPECT_TRUE(Box(budget::kAmount)->text().isEmpty());
    Click(budget::kNext);
    EXPECT_EQ(ScreenName(), QStringLiteral("Form11"));
    EXPECT_EQ(ReadBudgetFile("yosan2.txt").budget, 5);
}

TEST_F(ShopFlowTest, TheFoodCourtAsksForItsOwnBudget) {
    Start(Diner());
    EXPECT_EQ(Screen()->findChild<QLabel*>(budget::kQuestion)->text(),
              QStringLiteral("フードコートの予算はいくらですか？"));
    EnterBudget("800");
    // 800 is accepted and leads to Form8, the food court's first category.
    EXPECT_EQ(ScreenName(), QStringLiteral("Form8"));
}

TEST_F(ShopFlowTest, AShopStartedWithoutCartFilesStopsAtItsFirstCategory) {
    // The file of the grocer's first category is removed, so the failure comes on entering Form1
    // after the budget.
    QFile::remove(QString::fromStdString(dir.Path("kudamono.txt")));
    Start(Grocer());
    EnterBudget("1000");
    ASSERT_EQ(services.fatalFailures.size(), 1u);
    EXPECT_NE(services.fatalFailures[0].find("kudamono.txt"), std::string::npos);
}

}  // namespace
}  // namespace minaton

namespace minaton {
namespace {

// Trips by the teacher's errand card.
class ErrandTripTest : public ShopFlowTest {
protected:
    // The card asks for two dragon fruit and one leek bunch. A nullopt budget leaves the budget to
    // the pupil.
    static ErrandCard Card(std::optional<std::int32_t> budget) {
        return {
            .id = QStringLiteral("card-1"),
            .name = QStringLiteral("くだものを買う"),
            .shop = QStringLiteral("grocer"),
            .lines = {{QStringLiteral("【ドラゴンフルーツ】"), 2}, {QStringLiteral("【ネギ】"), 1}},
            .budget = budget};
    }
    QString LabelText(const QString& name) {
        auto* label = Screen()->findChild<QLabel*>(name);
        // (none) marks a missing label, as distinct from a label with empty text.
        return label != nullptr ? label->text() : QStringLiteral("(none)");
    }
    std::vector<QString> Kinds() {
        std::vector<QString> kinds;
        for (const TripEvent& event : services.trip.events) kinds.push_back(event.kind);
        return kinds;
    }
    // Buys what `bought` says on the first two categories and pays exactly 350 yen.
    void BuyAndPay(const char* dragonFruit, const char* leeks, const char* papaya = "") {
        ASSERT_EQ(ScreenName(), QStringLiteral("Form1"));
        // Dragon fruit and papaya go into Form1's slots 0 and 5 and leeks into Form3's slot 6; an
        // empty text buys none of that item.
        Quantity(0)->setText(QString::fromUtf8(dragonFruit));
        Quantity(5)->setText(QString::fromUtf8(papaya));
        Click(category::kNext);
        Quantity(6)->setText(QString::fromUtf8(leeks));
        services.answers = {true, true};
        Click(category::kCheckout);
        ASSERT_EQ(ScreenName(), QStringLiteral("Form2"));
    }
    void Hand(int row, const char* count) {
        // Only the given row is typed, and any counts already in other boxes are paid along with
        // it.
        Box(checkout::CountBox(row))->setText(QString::fromUtf8(count));
        Click(checkout::kPay);
    }
};

TEST_F(ErrandTripTest, ACardWithItsOwnBudgetOpensTheTripAndSetsTheBudgetForThePupil) {
    Start(Grocer(), {.card = Card(500)});
    ASSERT_EQ(ScreenName(), QStringLiteral("Form12"));
    EXPECT_EQ(LabelText(errand_controls::kName), QStringLiteral("くだものを買う"));
    EXPECT_EQ(LabelText(errand_controls::ItemName(0)), QStringLiteral("【ドラゴンフルーツ】"));
    // The count is shown with the item's own unit: 個 for dragon fruit and 束 for leeks.
    EXPECT_EQ(LabelText(errand_controls::ItemCount(0)), QStringLiteral("2 個"));
    EXPECT_EQ(LabelText(errand_controls::ItemName(1)), QStringLiteral("【ネギ】"));
    EXPECT_EQ(LabelText(errand_controls::ItemCount(1)), QStringLiteral("1 束"));
    auto* picture = Screen()->findChild<QLabel*>(errand_controls::ItemPicture(1));
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->pixmap().isNull()) << "the item's picture from the shop";
    EXPECT_EQ(LabelText(errand_controls::kBudget), QStringLiteral("予算は 500 円です。"));
    EXPECT_EQ(Button(errand_controls::kOk)->text(), QStringLiteral("わかりました"));

    // OK writes the card's budget and goes straight to Form1, noting the card before the budget.
    Click(errand_controls::kOk);
    EXPECT_EQ(ScreenName(), QStringLiteral("Form1")) << "the budget is not asked";
    EXPECT_EQ(ReadBudgetFile("yosan.txt").budget, 500);
    EXPECT_EQ(Kinds(), (std::vector<QString>{trip_events::kErrandShown, trip_events::kBudgetSet}));
    EXPECT_EQ(services.trip.events[0].detail["budget"].toInt(), 500);

    // Back from the first category is the card, not a budget the pupil could change.
    Click(category::kBack);
    EXPECT_EQ(ScreenName(), QStringLiteral("Form12"));
    // A second OK in the same trip notes neither the card nor the budget again.
    Click(errand_controls::kOk);
    EXPECT_EQ(ScreenName(), QStringLiteral("Form1"));
    const std::vector<QString> kinds = Kinds();
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), trip_events::kErrandShown), 1)
        << "the card is noted once a trip";
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), trip_events::kBudgetSet), 1);
}

TEST_F(ErrandTripTest, ACardWithoutABudgetLeavesItToThePupil) {
    Start(Grocer(), {.card = Card(std::nullopt)});
    ASSERT_EQ(ScreenName(), QStringLiteral("Form12"));
    // A card without a budget shows no budget label at all.
    EXPECT_EQ(LabelText(errand_controls::kBudget), QStringLiteral("(none)"));
    Click(errand_controls::kOk);
    ASSERT_EQ(ScreenName(), QStringLiteral("Form11"));
    EnterBudget("700");
    EXPECT_EQ(ScreenName(), QStringLiteral("Form1"));
    Click(category::kBack);
    EXPECT_EQ(ScreenName(), QStringLiteral("Form11"))
        << "the pupil's own budget is theirs to change";
}

TEST_F(ErrandTripTest, EveryCategoryOfEveryShopShowsTheCardFromAFreePlaceAndKeepsWhatWasTyped) {
    for (const ShopEntry& entry : Shops()) {
        const ShopConfig& config = entry.configuration();
        ErrandCard card = Card(1000);
        // The card's single line is the first item of the shop's first category, so every shop's
        // card names an item it sells.
        card.lines = {{QString::fromUtf8(config.categories.front().items[0].name), 1}};
        Start(config, {.card = card});
        Click(errand_controls::kOk);
        for (const CategoryConfig& category : config.categories) {
            SCOPED_TRACE(std::string(entry.program) + " " + category.title);
            ASSERT_EQ(ScreenName(), FormName(category.screen));
            QPushButton* memo = Button(category::kMemo);
            EXPECT_EQ(memo->text(), QStringLiteral("メモ"));
            EXPECT_TRUE(memo->isVisible());
            for (QWidget* other : memo->parentWidget()->findChildren<QWidget*>(
                     QString(), Qt::FindDirectChildrenOnly)) {
                if (other == memo || !other->isVisible()) continue;
                // Each visible sibling is checked in turn, so メモ must sit clear of every control
                // that is shown on the screen.
                EXPECT_FALSE(memo->geometry().intersects(other->geometry()))
                    << "メモ covers " << other->objectName().toStdString();
            }
            Quantity(3)->setText(QStringLiteral("2"));
            Click(category::kMemo);
            ASSERT_EQ(ScreenName(), QStringLiteral("Form12"));
            Click(errand_controls::kOk);
            ASSERT_EQ(ScreenName(), FormName(category.screen));
            EXPECT_EQ(Quantity(3)->text(), QStringLiteral("2"));
            // Cleared before moving on, so each category is left with nothing bought.
            Quantity(3)->setText(QString());
            // Next is clicked only where the category has a next target; the last category ends
            // the walk.
            if (config.NextTarget(category)) Click(category::kNext);
        }
    }
}

TEST_F(ErrandTripTest, AWrongQuantityStaysToBeMendedBeforeTheCardIsShown) {
    Start(Grocer(), {.card = Card(500)});
    Click(errand_controls::kOk);
    Quantity(0)->setText(QStringLiteral("-1"));
    // A negative count blocks メモ just as it blocks Next, so the screen stays on Form1 with its
    // message.
    Click(category::kMemo);
    EXPECT_EQ(ScreenName(), QStringLiteral("Form1"));
    EXPECT_EQ(LabelText(category::kMessage), QStringLiteral("負の数は不適です！"));
}

TEST_F(ErrandTripTest, ARightPaymentSaysWhetherTheCartIsWhatTheCardAsked) {
    const struct {
        const char* what;
        const char* dragonFruit;
        const char* leeks;
        const char* papaya;
        // Prices follow from these rows: dragon fruit at 120 and leeks at 120 give 2 × 120 + 120 =
        // 360 = 3 × 100 + 6 × 10. One fruit short is 240, and two fruits with a 150-yen papaya
        // make 390.
        int hundreds;  // 100 yen coins that pay it exactly, with 10 yen coins below
        int tens;
        const char* sentence;
        bool matched;
    } cases[] = {
        {"as the card asks", "2", "1", "", 3, 6, "「メモのとおりに買えました。」", true},
        {"one dragon fruit short", "1", "1", "", 2, 4,
         "「メモでは【ドラゴンフルーツ】は 2 個でしたね。」", false},
        {"a papaya as well, and no leeks", "2", "", "1", 3, 9,
         "「メモでは【ネギ】は 1 束でしたね。ほかにもメモとちがう物があります。」", false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        // Events and family 1's carts are reset for each case, so the last event and the bill
        // belong to this case alone.
        services.trip.events.clear();
        dir.ResetFamily(1);
        Start(Grocer(), {.card = Card(1000)});
        Click(errand_controls::kOk);
        BuyAndPay(test.dragonFruit, test.leeks, test.papaya);
        EXPECT_EQ(LabelText(checkout::kErrandLine), QString()) << "nothing before paying";
        Hand(4, "1");  // not enough: the card waits for a right payment
        EXPECT_EQ(LabelText(checkout::kErrandLine), QString());
        // The hundreds are typed without paying; Hand then adds the tens and pays, so both rows
        // count.
        Box(checkout::CountBox(4))->setText(QString::number(test.hundreds));
        Hand(2, std::to_string(test.tens).c_str());
        ASSERT_EQ(LabelText(checkout::kMark), QStringLiteral("◎"));
        // A matched cart says so. A mismatch names the first differing card line with its count
        // and unit, and adds a sentence when something else also differs, here the papaya that is
        // not on the card.
        EXPECT_EQ(LabelText(checkout::kErrandLine), QString::fromUtf8(test.sentence));
        EXPECT_EQ(LabelText(checkout::kSecondLine),
                  QStringLiteral("「お買い上げありがとうございました。」"))
            << "the register's own sentences stay";
        // The errand check is the last event; items holds one entry per card line, and bought is
        // the count typed.
        const TripEvent& checked = services.trip.events.back();
        ASSERT_EQ(checked.kind, trip_events::kErrandChecked);
        EXPECT_EQ(checked.detail["card"].toString(), QStringLiteral("card-1"));
        EXPECT_EQ(checked.detail["matched"].toBool(), test.matched);
        EXPECT_EQ(checked.detail["items"].toArray().size(), 2);
        EXPECT_EQ(checked.detail["items"][0]["bought"].toInt(),
                  QString::fromUtf8(test.dragonFruit).toInt());
    }
}

TEST_F(ErrandTripTest, WithoutACardNoScreenHasTheCardsControls) {
    Start(Grocer());
    ASSERT_EQ(ScreenName(), QStringLiteral("Form11"));
    EnterBudget("1000");
    // Without a card, categories have no メモ button, and the register has no errand line label.
    EXPECT_EQ(Screen()->findChild<QPushButton*>(category::kMemo), nullptr);
    Quantity(0)->setText(QStringLiteral("1"));
    services.answers = {true};
    Click(category::kCheckout);
    ASSERT_EQ(ScreenName(), QStringLiteral("Form2"));
    EXPECT_EQ(Screen()->findChild<QLabel*>(checkout::kErrandLine), nullptr);
}

}  // namespace
}  // namespace minaton
