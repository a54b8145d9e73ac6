/*
 * Drives each shop program end to end through its widgets, using a fake platform and a scratch
 * work directory. Start builds a ShopProgram on the shared fake services, and the helpers find the
 * current screen, its boxes and its buttons by object name. They first flush deferred deletions so
 * that replaced screens are gone. Parameterised suites walk every chain both ways and bill it at
 * the register, check prices slot by slot and test budget parsing. Single tests cover the cart
 * family that grocer and diner share, the stationer staying out of it, budget overflow and a
 * missing cart file.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "common/store.h"
#include "shop/shop_program.h"
#include "shops/diner/diner_shop.h"
#include "shops/grocer/grocer_shop.h"
#include "shops/stationer/stationer_shop.h"
#include "tests/support/driving.h"
#include "tests/support/fake_services.h"
#include "tests/support/work_dir.h"

namespace minaton {
namespace {

using testing::FakeServices;
using testing::WorkDir;

// Drives a whole shop program as a pupil would, with the fake platform.
class ShopFlowTest : public ::testing::Test {
protected:
    // Both families are reset because grocer and diner share family 1 and the stationer uses the
    // other; the later tests need fresh files in each.
    void SetUp() override {
        dir.ResetFamily(1);
        dir.ResetFamily(2);
    }
    // Start may run again within one test, replacing the program; shop is kept so that tests can
    // read the chain and categories.
    void Start(const ShopConfig& config) {
        shop = &config;
        program = std::make_unique<ShopProgram>(config, services);
        program->Start();
    }
    QWidget* Screen() {
        // Replaced screens wait for deferred deletion, so flushing them first leaves only the live
        // screen for finders and counts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return program->CurrentScreen();
    }
    QString ScreenName() { return Screen()->objectName(); }
    QLineEdit* Box(const QString& name) { return Screen()->findChild<QLineEdit*>(name); }
    // Each category screen has eight quantity boxes, named Text2(0) to Text2(7).
    QLineEdit* Quantity(int i) { return Box(QStringLiteral("Text2(%1)").arg(i)); }
    QPushButton* Button(const char* name) { return testing::ButtonOf(*Screen(), name); }
    void Click(const char* name) { testing::ClickButton(*Screen(), name); }
    void EnterBudget(const char* amount) {
        Box(QStringLiteral("Text1"))->setText(QString::fromUtf8(amount));
        Click("Command1");
    }
    // Counts visible top-level windows; the flow should keep exactly one open at a time.
    int CountOpenScreens() {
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
    const char* name;
    const ShopConfig& (*shop)();
    // The total is the sum of the subtotals. For the grocer,
    // 1160+760+6750+5820+2530+2620+1710+2770 = 24120.
    std::vector<std::int32_t> subtotals;  // one of each item, in chain order
    std::int32_t total;
};

class EveryShop : public ShopFlowTest, public ::testing::WithParamInterface<ShopCase> {};

TEST_P(EveryShop, WalksTheChainBothWaysAndBillsOneOfEverything) {
    const ShopCase& row = GetParam();
    Start(row.shop());
    ASSERT_EQ(ScreenName(), QStringLiteral("Form11"));
    EXPECT_EQ(Screen()->windowTitle(), QStringLiteral("お買い物ソフト「ミナトン」"));
    EnterBudget("100000");
    const CartFamily& family = CartFamily::Family(shop->cartFamily);
    std::map<std::string, std::int32_t> expected;
    // Every cart file of the family starts at 0. Files that the shop's chain never visits, such as
    // four of the grocer's files under the shorter diner chain, must still read 0 at the end.
    for (const char* file : family.cartFiles) expected[file] = 0;

    // Forward with 次へ, one of each item.
    for (std::size_t k = 0; k < shop->chain.size(); ++k) {
        const CategoryConfig& category = shop->categories[k];
        ASSERT_EQ(ScreenName(), FormName(shop->chain[k]));
        EXPECT_EQ(CountOpenScreens(), 1);
        EXPECT_EQ(Screen()->windowTitle(),
                  QStringLiteral("お買い物ソフト「ミナトン」 for Windows"));
        // Stored window positions are divided by 15 to give widget coordinates; windowLeft 1500
        // gives x 100.
        EXPECT_EQ(Screen()->geometry().topLeft(),
                  QPoint(category.windowLeft / 15, category.windowTop / 15));
        for (int i = 0; i < 8; ++i) Quantity(i)->setText(QStringLiteral("1"));
        const bool last = k + 1 == shop->chain.size();
        // 次へ (Command4) is hidden on the last screen, so the last pass does not click it and the
        // walk stays there.
        EXPECT_EQ(Button("Command4")->isVisible(), !last);
        if (!last) Click("Command4");
        // Leaving a screen saves its cart file, which is why each subtotal is expected only after
        // the screen has been passed.
        expected[category.cartFile] = row.subtotals[k];
    }
    // Back with 戻る: every screen shows what was typed, and saves its subtotal again.
    for (std::size_t k = shop->chain.size(); k-- > 0;) {
        ASSERT_EQ(ScreenName(), FormName(shop->chain[k]));
        for (int i = 0; i < 8; ++i) EXPECT_EQ(Quantity(i)->text(), QStringLiteral("1"));
        Click("Command1");
    }
    ASSERT_EQ(ScreenName(), QStringLiteral("Form11"));
    EXPECT_TRUE(Box(QStringLiteral("Text1"))->text().isEmpty());
    for (const auto& [file, subtotal] : expected) {
        EXPECT_EQ(ReadCartFile(file).subtotal, subtotal) << file;
    }

    // The register bills all of it: the exact amount in 1-yen coins is an exact payment.
    EnterBudget("100000");
    // The one queued answer says yes to the confirmation shown when the register is opened.
    services.answers = {true};
    Click("Command3");
    ASSERT_EQ(ScreenName(), QStringLiteral("Form2"));
    // The whole total typed into Text3(0) must count as an exact payment.
    Box(QStringLiteral("Text3(0)"))->setText(QString::number(row.total));
    Click("Command4");
    EXPECT_EQ(Screen()->findChild<QLabel*>(QStringLiteral("Label23"))->text(),
              QStringLiteral("「 %1 円 ちょうどのお支払いですね。」").arg(row.total));
    Click("Command2");
    // Leaving the register goes back to the shop's first category, not to the screen it was opened
    // from.
    EXPECT_EQ(ScreenName(), FormName(shop->firstCategory));
}

INSTANTIATE_TEST_SUITE_P(
    Shops, EveryShop,
    ::testing::Values(
        ShopCase{"grocer", &GrocerShop, {1160, 760, 6750, 5820, 2530, 2620, 1710, 2770}, 24120},
        ShopCase{
            "stationer", &StationerShop, {560, 2280, 2750, 3310, 3800, 580, 1530, 1250}, 16060},
        ShopCase{"diner", &DinerShop, {5600, 2280, 2790, 4450}, 15120}),
    [](const auto& info) { return std::string(info.param.name); });

struct SlotCase {
    const ShopConfig& (*shop)();
    ScreenName screen;
    // Pairs of slot index and the text typed into that slot.
    std::vector<std::pair<int, const char*>> quantities;
    std::int32_t subtotal;
};

class SlotPrices : public ShopFlowTest, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(SlotPrices, SameNamedItemsKeepTheirOwnPrices) {
    const SlotCase& row = GetParam();
    Start(row.shop());
    // Some expected subtotals, such as 2520, exceed this budget of 1000, so saving a cart never
    // checks it against the budget.
    EnterBudget("1000");
    while (ScreenName() != FormName(row.screen)) Click("Command4");
    for (const auto& [slot, text] : row.quantities)
        Quantity(slot)->setText(QString::fromUtf8(text));
    // 戻る saves this screen's cart file, which is then read back.
    Click("Command1");
    EXPECT_EQ(ReadCartFile(shop->Category(row.screen)->cartFile).subtotal, row.subtotal);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SlotPrices,
    ::testing::Values(SlotCase{&GrocerShop, ScreenName::Form7, {{0, "2"}, {1, "1"}}, 990},
                      SlotCase{&GrocerShop, ScreenName::Form8, {{2, "1"}}, 290},
                      SlotCase{&StationerShop, ScreenName::Form5, {{1, "3"}}, 2520},
                      SlotCase{&StationerShop, ScreenName::Form7, {{7, "2"}}, 1760},
                      SlotCase{&DinerShop, ScreenName::Form8, {{0, "2"}, {3, "1"}}, 2380}));

TEST_F(ShopFlowTest, RegisterBackLeadsToTheFirstCategoryWhereverItWasEntered) {
    Start(DinerShop());
    EnterBudget("5000");
    // The diner opens on Form8, and two clicks on 次へ go Form8 → Form7 → Form10.
    Click("Command4");
    Click("Command4");
    ASSERT_EQ(ScreenName(), QStringLiteral("Form10"));
    services.answers = {true};
    Click("Command3");
    ASSERT_EQ(ScreenName(), QStringLiteral("Form2"));
    Click("Command2");
    EXPECT_EQ(ScreenName(), QStringLiteral("Form8"));
    EXPECT_EQ(CountOpenScreens(), 1);
}

// The grocer's Form8 and the diner's Form8 share one cart file and the budget file yosan.txt. Text
// such as "1本" comes back exactly as typed, and a change made in one shop shows in the other.
TEST_F(ShopFlowTest, TheFoodCourtAndTheFoodSectionShareFamilyOne) {
    Start(GrocerShop());
    EnterBudget("3000");
    while (ScreenName() != QStringLiteral("Form8")) Click("Command4");  // ソーセージ
    Quantity(0)->setText(QStringLiteral("2"));
    Quantity(5)->setText(QStringLiteral("1本"));
    // 次へ saves Form8 before the next Start replaces the program.
    Click("Command4");
    Start(DinerShop());
    EnterBudget("3000");
    ASSERT_EQ(ScreenName(), QStringLiteral("Form8"));  // 食事
    EXPECT_EQ(Quantity(0)->text(), QStringLiteral("2"));
    EXPECT_EQ(Quantity(5)->text(), QStringLiteral("1本"));
    EXPECT_EQ(ReadBudgetFile("yosan.txt").budget, 3000);
    Quantity(0)->setText(QStringLiteral("1"));
    Click("Command4");
    Start(GrocerShop());
    EnterBudget("3000");
    while (ScreenName() != QStringLiteral("Form8")) Click("Command4");
    EXPECT_EQ(Quantity(0)->text(), QStringLiteral("1"));
}

TEST_F(ShopFlowTest, TheStationeryShopNeverTouchesFamilyOne) {
    std::map<std::string, std::string> before;
    // A byte snapshot of family 1, taken to prove it is left untouched.
    for (const char* file : CartFamily::Family(1).cartFiles) before[file] = dir.Bytes(file);
    dir.Put("yosan.txt", "777\r\n");
    Start(StationerShop());
    EnterBudget("20000");
    // Clicks 次へ size-1 times and so stops on the last screen, filling a different slot each time
    // through k % 8.
    for (std::size_t k = 0; k + 1 < shop->chain.size(); ++k) {
        Quantity(k % 8)->setText(QStringLiteral("1"));
        Click("Command4");
    }
    // Two yes answers: the first opens the register, and the second confirms 終わり (Command1), which
    // ends the program.
    services.answers = {true, true};
    Click("Command3");
    Click("Command1");  // 終わり, Yes
    EXPECT_TRUE(services.ended);
    for (const auto& [file, bytes] : before) EXPECT_EQ(dir.Bytes(file), bytes) << file;
    EXPECT_EQ(dir.Bytes("yosan.txt"), "777\r\n");
    EXPECT_EQ(ReadBudgetFile("yosan2.txt").budget, 20000);
}

struct BudgetCase {
    const char* text;
    // Zero can mean refusal because a budget of zero is itself refused.
    std::int32_t accepted;  // 0: refused
};

class BudgetTest : public ShopFlowTest, public ::testing::WithParamInterface<BudgetCase> {};

// An accepted budget is written as decimal digits plus CRLF and leads on to Form1 with no cue
// played. A refused one writes nothing, stays on Form11, shows the message, plays Chimes2.wav and
// leaves the typed text as it was.
TEST_P(BudgetTest, TakesOnlyAWholeAmountAboveZero) {
    Start(GrocerShop());
    ASSERT_EQ(Screen()->focusWidget(), Box(QStringLiteral("Text1")));
    EnterBudget(GetParam().text);
    if (GetParam().accepted != 0) {
        EXPECT_EQ(dir.Bytes("yosan.txt"), std::to_string(GetParam().accepted) + "\r\n");
        EXPECT_EQ(ScreenName(), QStringLiteral("Form1"));
        EXPECT_TRUE(services.CuesPlayed().empty());
    } else {
        EXPECT_FALSE(dir.Exists("yosan.txt"));
        EXPECT_EQ(ScreenName(), QStringLiteral("Form11"));
        EXPECT_EQ(Screen()->findChild<QLabel*>(QStringLiteral("Label6"))->text(),
                  QStringLiteral("予算金額を入力してください！"));
        EXPECT_EQ(services.CuesPlayed(), std::vector<std::string>{"Chimes2.wav"});
        EXPECT_EQ(Box(QStringLiteral("Text1"))->text(), QString::fromUtf8(GetParam().text));
    }
}

// Accepted forms are a trailing 円, a leading space, an exponent, .0, full-width digits and
// 2147483647. Refused forms are zero, negative numbers, fractions, empty text, letters and -0.
INSTANTIATE_TEST_SUITE_P(Rows, BudgetTest,
                         ::testing::Values(BudgetCase{"1000", 1000}, BudgetCase{"1000円", 1000},
                                           BudgetCase{" 1000", 1000}, BudgetCase{"1e3", 1000},
                                           BudgetCase{"1000.0", 1000}, BudgetCase{"１０００", 1000},
                                           BudgetCase{"2147483647", 2147483647}, BudgetCase{"0", 0},
                                           BudgetCase{"-500", 0}, BudgetCase{"1000.5", 0},
                                           BudgetCase{"", 0}, BudgetCase{"abc", 0},
                                           BudgetCase{"-0", 0}));

// 2147483648 is one more than 2147483647. It is reported as one fatal failure, not as a refusal,
// and no file is written.
TEST_F(ShopFlowTest, ABudgetBeyond32BitsStopsWithNothingWritten) {
    Start(GrocerShop());
    EnterBudget("2147483648");
    ASSERT_EQ(services.fatalFailures.size(), 1u);
    EXPECT_FALSE(dir.Exists("yosan.txt"));
}

TEST_F(ShopFlowTest, TheBudgetScreenClearsItsMessageAndOpensEmptyEveryTime) {
    Start(StationerShop());
    EnterBudget("");
    auto* message = Screen()->findChild<QLabel*>(QStringLiteral("Label6"));
    ASSERT_FALSE(message->text().isEmpty());
    // Typing 5 clears the refusal message and leaves "5" in the box, which is then accepted.
    QTest::keyClick(Box(QStringLiteral("Text1")), Qt::Key_5);
    EXPECT_TRUE(message->text().isEmpty());
    Click("Command1");
    ASSERT_EQ(ScreenName(), QStringLiteral("Form1"));
    Click("Command1");  // 戻る to the budget screen
    ASSERT_EQ(ScreenName(), QStringLiteral("Form11"));
    EXPECT_TRUE(Box(QStringLiteral("Text1"))->text().isEmpty());
    // The box is empty again, so this click is refused and yosan2.txt keeps the 5 written earlier.
    Click("Command1");
    EXPECT_EQ(ScreenName(), QStringLiteral("Form11"));
    EXPECT_EQ(ReadBudgetFile("yosan2.txt").budget, 5);
}

TEST_F(ShopFlowTest, TheFoodCourtAsksForItsOwnBudget) {
    Start(DinerShop());
    EXPECT_EQ(Screen()->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
              QStringLiteral("フードコートの予算はいくらですか？"));
    EnterBudget("800");
    EXPECT_EQ(ScreenName(), QStringLiteral("Form8"));
}

// Removing a grocer cart file after SetUp still lets the program start. Entering its first
// category is what fails, with one fatal failure naming that file.
TEST_F(ShopFlowTest, AShopStartedWithoutCartFilesStopsAtItsFirstCategory) {
    QFile::remove(QString::fromStdString(dir.Path("kudamono.txt")));
    Start(GrocerShop());
    EnterBudget("1000");
    ASSERT_EQ(services.fatalFailures.size(), 1u);
    EXPECT_NE(services.fatalFailures[0].find("kudamono.txt"), std::string::npos);
}

}  // namespace
}  // namespace minaton
