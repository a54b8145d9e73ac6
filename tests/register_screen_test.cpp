/*
 * Tests how the register screen of several shops judges a bill against a budget and then judges
 * the money handed over, by driving its Qt widgets by object name. Each test writes cart subtotals
 * and a budget file through the fixture, then opens the screen by constructing, showing and
 * activating it, and reads back labels, text colours, enabled states and focus. Activate is where
 * the carts are totalled and the budget is read, so the files must be written before Open. Fake
 * services record sound cues, end questions and whether the shop ended, and a recording changer
 * keeps the screens asked for. A parameterised table covers how the nine count boxes are read and
 * summed.
 */
#include "shop/register_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "common/numbers.h"
#include "common/store.h"
#include "shops/diner/diner_shop.h"
#include "shops/grocer/grocer_shop.h"
#include "shops/stationer/stationer_shop.h"
#include "tests/support/driving.h"
#include "tests/support/fake_services.h"
#include "tests/support/work_dir.h"

namespace minaton {
namespace {

using testing::FakeServices;
using testing::RecordingChanger;
using testing::WorkDir;

class RegisterTest : public ::testing::Test {
protected:
    // Each test starts from families 1 and 2 reset, the only two families these tests write.
    void SetUp() override {
        dir.ResetFamily(1);
        dir.ResetFamily(2);
    }

    // Leaves a bill in the family's carts: each subtotal in its slot's file.
    void Carts(std::initializer_list<std::pair<int, std::int32_t>> subtotals, int family = 1) {
        // The slot indexes the family's cartFiles. Only the subtotal matters to the bill, with one
        // quantity text of "1" written beside it.
        for (const auto& [slot, subtotal] : subtotals) {
            CartFile cart;
            cart.quantityTexts[0] = "1";
            cart.subtotal = subtotal;
            WriteCartFile(CartFamily::Family(family).cartFiles[slot], cart);
        }
    }
    void Budget(std::int32_t yen, int family = 1) {
        WriteBudgetFile(CartFamily::Family(family).budgetFile, {yen});
    }
    // Each call replaces the previous screen. The overflow and missing-budget tests skip Open so
    // that Activate can run inside EXPECT_THROW.
    RegisterScreen& Open(const ShopConfig& shop = GrocerShop()) {
        screen = std::make_unique<RegisterScreen>(shop, changer, services);
        screen->show();
        screen->Activate();
        return *screen;
    }
    // The count boxes are Text3(0) to Text3(8). Judging by the table below, they hold 1, 5, 10,
    // 50, 100, 500, 1000, 5000 and 10000 yen, which sum to the 16666 of the every-coin row.
    QLineEdit* Count(int i) {
        return screen->findChild<QLineEdit*>(QStringLiteral("Text3(%1)").arg(i));
    }
    QLabel* Label(const char* name) {
        return screen->findChild<QLabel*>(QString::fromLatin1(name));
    }
    QString Text(const char* name) { return Label(name)->text(); }
    // Red or blue text is compared through the label's WindowText palette colour.
    QColor Color(const char* name) { return Label(name)->palette().color(QPalette::WindowText); }
    QPushButton* Button(const char* name) { return testing::ButtonOf(*screen, name); }
    void Click(const char* name) { testing::ClickButton(*screen, name); }
    // This needs the pay button and all nine boxes enabled, and CountsDisabled needs all ten
    // disabled. A mixed state fails both checks, so each works as a strict test.
    bool CountsEnabled() {
        bool all = Button("Command4")->isEnabled();
        for (int i = 0; i < 9; ++i) all = all && Count(i)->isEnabled();
        return all;
    }
    bool CountsDisabled() {
        bool none = !Button("Command4")->isEnabled();
        for (int i = 0; i < 9; ++i) none = none && !Count(i)->isEnabled();
        return none;
    }

    WorkDir dir;
    FakeServices services;
    RecordingChanger changer;
    std::unique_ptr<RegisterScreen> screen;
};

const QColor kRedText(255, 0, 0);
const QColor kBlueText(0, 0, 255);
const QString kPrompt = QStringLiteral(
    "「 支払う硬貨やお札の個数（枚数）を入力してから、［支払い］ボタンをクリックしてください。」");

// A bill of 500 + 120 = 620 equals the budget of 620, so payment opens. The mark is ◎ in blue, the
// first box takes focus, and the opening cue is Chimes.wav. The bill itself must appear in no
// label.
TEST_F(RegisterTest, ABillEqualToTheBudgetOpensPayment) {
    Carts({{0, 500}, {8, 120}});
    Budget(620);
    Open();
    EXPECT_EQ(Text("Label2"), QStringLiteral("◎"));
    EXPECT_EQ(Color("Label2"), kBlueText);
    EXPECT_EQ(Text("Label23"), kPrompt);
    EXPECT_EQ(Color("Label23"), kBlueText);
    EXPECT_TRUE(Text("Label3").isEmpty());
    EXPECT_TRUE(CountsEnabled());
    EXPECT_EQ(Count(0)->palette().color(QPalette::Active, QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(screen->focusWidget(), Count(0));
    EXPECT_EQ(services.CuesPlayed(), std::vector<std::string>{"Chimes.wav"});
    for (QLabel* label : screen->findChildren<QLabel*>()) {
        EXPECT_FALSE(label->text().contains(QStringLiteral("620"))) << "the bill is shown";
    }
}

// A bill of 500 + 121 = 621 is one yen over 620. The mark is × in red, every count is disabled,
// focus moves to Command1, and the budget is quoted with two spaces before 620.
TEST_F(RegisterTest, OneYenAboveTheBudgetRefusesPayment) {
    Carts({{0, 500}, {8, 121}});  // "cake.txt" is billed by the food section too
    Budget(620);
    Open();
    EXPECT_EQ(Text("Label2"), QStringLiteral("×"));
    EXPECT_EQ(Color("Label2"), kRedText);
    EXPECT_EQ(Text("Label23"), QStringLiteral("「予算をオーバーしています。」"));
    EXPECT_EQ(
        Text("Label3"),
        QStringLiteral("「予算は  620 円です。　［戻る］ポタンをクリックして買い物をやり直すか"
                       "予算を再設定してください。」"));
    EXPECT_EQ(Color("Label23"), kRedText);
    EXPECT_EQ(Color("Label3"), kRedText);
    EXPECT_TRUE(CountsDisabled());
    // A disabled box's base colour matches the button colour of its palette.
    EXPECT_EQ(Count(4)->palette().color(QPalette::Disabled, QPalette::Base),
              Count(4)->palette().color(QPalette::Button));
    EXPECT_EQ(screen->focusWidget(), Button("Command1"));
    EXPECT_EQ(services.CuesPlayed(), std::vector<std::string>{"Chimes2.wav"});
}

// The diner bills 330 + 980 + 20 = 1330 against a budget of 1000, counting the slot 5 cart. It has
// no Label3, so the refusal goes on the one line of Label23, and Label30 stays empty at a fixed
// place.
TEST_F(RegisterTest, TheFoodCourtRefusesOnOneLineAndBillsTheFoodSectionsCarts) {
    Carts({{1, 330}, {6, 980}, {5, 20}});  // a subtotal left in "yasai.txt" by the food section
    Budget(1000);
    Open(DinerShop());
    ASSERT_EQ(Label("Label3"), nullptr);
    EXPECT_EQ(
        Text("Label23"),
        QStringLiteral("「予算は  1000 円です。　［戻る］ボタンをクリックして買い物をやり直すか"
                       "予算を再設定してください。」"));
    EXPECT_TRUE(Text("Label30").isEmpty());
    EXPECT_EQ(Label("Label30")->geometry(), QRect(280, 248, 581, 40));
}

// Unlike kPrompt, the diner's prompt starts straight after 「 with no blank.
TEST_F(RegisterTest, TheFoodCourtsPromptHasNoBlankAfterTheBracket) {
    Budget(1000);
    Open(DinerShop());
    EXPECT_EQ(Text("Label23"), QStringLiteral("「支払う硬貨やお札の個数（枚数）を入力してから、"
                                              "［支払い］ボタンをクリックしてください。」"));
}

// Family 1 would refuse, since 5000 is over its 100 budget. The stationer reads family 2 instead,
// where 690 ≤ 700 opens payment, and one 1000 yen note gives 1000 − 690 = 310 in change.
TEST_F(RegisterTest, TheStationeryShopBillsOnlyItsOwnFamily) {
    Carts({{0, 5000}});  // family 1
    Carts({{3, 690}}, 2);
    Budget(100);
    Budget(700, 2);
    Open(StationerShop());
    EXPECT_EQ(Text("Label2"), QStringLiteral("◎"));
    Count(6)->setText(QStringLiteral("1"));
    Click("Command4");
    EXPECT_TRUE(Text("Label23").contains(QStringLiteral(" 310 円 のお釣り")));
}

// Each row names its test, puts the bill in slot 2, types texts into boxes, and gives the expected
// mark, Label23 text and Label3 text.
struct PaymentCase {
    const char* name;
    std::int32_t bill;
    std::vector<std::pair<int, const char*>> counts;
    const char* mark;
    const char* first;
    const char* second;
};

class PaymentTest : public RegisterTest, public ::testing::WithParamInterface<PaymentCase> {};

TEST_P(PaymentTest, JudgesTheMoneyHandedOver) {
    const PaymentCase& row = GetParam();
    Carts({{2, row.bill}});
    // A budget of 100000 is above every row's bill, so payment always opens before the counts are
    // judged.
    Budget(100000);
    Open();
    for (const auto& [box, text] : row.counts) Count(box)->setText(QString::fromUtf8(text));
    // Clearing drops the opening chime, so the one cue expected below comes from paying.
    services.playerCommands.clear();
    Click("Command4");
    const bool paid = QString::fromUtf8(row.mark) == QStringLiteral("◎");
    EXPECT_EQ(Text("Label2"), QString::fromUtf8(row.mark));
    EXPECT_EQ(Text("Label23"), QString::fromUtf8(row.first));
    EXPECT_EQ(Text("Label3"), QString::fromUtf8(row.second));
    EXPECT_EQ(Color("Label23"), paid ? kBlueText : kRedText);
    EXPECT_EQ(Color("Label3"), paid ? kBlueText : kRedText);
    EXPECT_EQ(services.CuesPlayed(), std::vector<std::string>{paid ? "Chimes.wav" : "Chimes2.wav"});
    // After a payment is accepted the counts lock; after a refusal they stay open for another try.
    EXPECT_EQ(paid ? CountsDisabled() : CountsEnabled(), true);
    // Judging leaves the typed texts as they were.
    for (const auto& [box, text] : row.counts)
        EXPECT_EQ(Count(box)->text(), QString::fromUtf8(text));
}

constexpr const char* kThanks = "「お買い上げありがとうございました。」";
constexpr const char* kSorry = "「すみません。」";
constexpr const char* kShort = "「お支払いになったお金では足りません。」";

// Worked rows: one 1000 note against 620 leaves 380 in change, and six 100s plus two 10s make
// exactly 620. For a count of 0.5 ones the total is 0, while 1.5 gives 2, ties going to the even
// yen. The negative row is −100 + 1000 = 900. "3個" reads as 3 tens, which is 30, and "abc" reads
// as 0, which is short of 30. The full-width "２" counts two 5000 notes, giving 10000 with 5000 in
// change.
INSTANTIATE_TEST_SUITE_P(
    Rows, PaymentTest,
    ::testing::Values(
        PaymentCase{"change",
                    620,
                    {{6, "1"}},
                    "◎",
                    "「 1000 円 お預かりします。 380 円 のお釣りをお受け取りください。」",
                    kThanks},
        PaymentCase{"exact",
                    620,
                    {{4, "6"}, {2, "2"}},
                    "◎",
                    "「 620 円 ちょうどのお支払いですね。」",
                    kThanks},
        PaymentCase{"not enough", 620, {{4, "5"}}, "×", kSorry, kShort},
        PaymentCase{
            "bill 0 and nothing", 0, {}, "◎", "「 0 円 ちょうどのお支払いですね。」", kThanks},
        PaymentCase{"half a yen rounds to 0",
                    0,
                    {{0, "0.5"}},
                    "◎",
                    "「 0 円 ちょうどのお支払いですね。」",
                    kThanks},
        PaymentCase{"one and a half rounds to 2",
                    0,
                    {{0, "1.5"}},
                    "◎",
                    "「 2 円 お預かりします。 2 円 のお釣りをお受け取りください。」",
                    kThanks},
        PaymentCase{"a negative count takes money away",
                    900,
                    {{4, "-1"}, {6, "1"}},
                    "◎",
                    "「 900 円 ちょうどのお支払いですね。」",
                    kThanks},
        PaymentCase{"a unit after the number",
                    30,
                    {{2, "3個"}},
                    "◎",
                    "「 30 円 ちょうどのお支払いですね。」",
                    kThanks},
        PaymentCase{"letters count 0", 30, {{2, "abc"}}, "×", kSorry, kShort},
        PaymentCase{"every coin and note",
                    16666,
                    {{0, "1"},
                     {1, "1"},
                     {2, "1"},
                     {3, "1"},
                     {4, "1"},
                     {5, "1"},
                     {6, "1"},
                     {7, "1"},
                     {8, "1"}},
                    "◎",
                    "「 16666 円 ちょうどのお支払いですね。」",
                    kThanks},
        PaymentCase{"full-width digits",
                    5000,
                    {{7, "２"}},
                    "◎",
                    "「 10000 円 お預かりします。 5000 円 のお釣りをお受け取りください。」",
                    kThanks}),
    [](const auto& info) {
        // Any character that is not a letter or digit becomes '_', so "bill 0 and nothing" becomes
        // bill_0_and_nothing, a name gtest accepts.
        std::string name = info.param.name;
        for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// Box 4 first holds 5, which is 500 and short of 620. Typing 0 makes it 50, and editing clears
// only the mark, not the two lines.
TEST_F(RegisterTest, EditingACountClearsTheMarkButKeepsTheLines) {
    Carts({{0, 620}});
    Budget(1000);
    Open();
    Count(4)->setText(QStringLiteral("5"));
    Click("Command4");
    ASSERT_EQ(Text("Label2"), QStringLiteral("×"));
    QTest::keyClick(Count(4), Qt::Key_0);
    EXPECT_TRUE(Text("Label2").isEmpty());
    EXPECT_EQ(Text("Label23"), QString::fromUtf8(kSorry));
    EXPECT_EQ(Text("Label3"), QString::fromUtf8(kShort));
    Click("Command4");  // 50 coins of 100 yen
    EXPECT_EQ(Text("Label2"), QStringLiteral("◎"));
}

// After paying, Back asks for Form1 and leaves slot 0's kudamono.txt byte for byte as it was. The
// two Chimes cues come from opening and paying, so Back adds no cue of its own.
TEST_F(RegisterTest, BackAfterPayingWritesNothingAndReturnsToTheFirstCategory) {
    Carts({{0, 620}});
    Budget(1000);
    Open();
    Count(6)->setText(QStringLiteral("1"));
    Click("Command4");
    const std::string before = dir.Bytes("kudamono.txt");
    Click("Command2");
    EXPECT_EQ(changer.targets, std::vector{ScreenName::Form1});
    EXPECT_EQ(dir.Bytes("kudamono.txt"), before);
    EXPECT_EQ(services.CuesPlayed(), (std::vector<std::string>{"Chimes.wav", "Chimes.wav"}));
}

// Answering no plays the end sound, then asks one question with this title and text. The shop goes
// on with the cart and the mark untouched.
TEST_F(RegisterTest, EndAnsweredNoChangesNothing) {
    Carts({{0, 620}});
    Budget(1000);
    Open();
    services.playerCommands.clear();
    services.answers = {false};
    Click("Command1");
    EXPECT_EQ(services.playerCommands,
              (std::vector<std::string>{"Close", "FileName=endpinpon.wav", "Open", "Sound"}));
    ASSERT_EQ(services.questions.size(), 1u);
    EXPECT_EQ(services.questions[0].title, QStringLiteral("お買い物ソフト「ミナトン」"));
    EXPECT_EQ(services.questions[0].text, QStringLiteral("終わります。いいですか？"));
    EXPECT_FALSE(services.ended);
    EXPECT_EQ(ReadCartFile("kudamono.txt").subtotal, 620);
    EXPECT_EQ(Text("Label2"), QStringLiteral("◎"));
}

// Answering yes ends the shop and empties every cart of family 1. Family 2's kudamono2.txt keeps
// 80, and the budget in yosan.txt stays 1000.
TEST_F(RegisterTest, EndAnsweredYesEmptiesTheFamilysCartsAndEndsTheShop) {
    Carts({{0, 620}, {8, 50}});
    Carts({{0, 80}}, 2);
    Budget(1000);
    Open(DinerShop());
    services.answers = {true};
    Click("Command1");
    EXPECT_TRUE(services.ended);
    for (const char* file : CartFamily::Family(1).cartFiles) {
        EXPECT_EQ(ReadCartFile(file), CartFile{}) << file;
    }
    EXPECT_EQ(ReadCartFile("kudamono2.txt").subtotal, 80) << "another family's cart was emptied";
    EXPECT_EQ(ReadBudgetFile("yosan.txt").budget, 1000);
}

// 2147483647 + 1 is past the int32 maximum, so totalling throws ArithmeticOverflow before any mark
// is set.
TEST_F(RegisterTest, ABillBeyond32BitsStopsTheProgram) {
    Carts({{0, 2147483647}, {1, 1}});
    Budget(1000);
    screen = std::make_unique<RegisterScreen>(GrocerShop(), changer, services);
    EXPECT_THROW(screen->Activate(), ArithmeticOverflow);
    EXPECT_TRUE(Text("Label2").isEmpty());
}

// No budget is written after the reset, and reading the budget during Activate must throw
// StoreFailure.
TEST_F(RegisterTest, AMissingBudgetFileStopsTheProgram) {
    screen = std::make_unique<RegisterScreen>(GrocerShop(), changer, services);
    EXPECT_THROW(screen->Activate(), StoreFailure);
}

// The window must be active for Tab to move focus. Twelve Tabs from the first box visit the nine
// boxes, then Pay, End and Back, in that order.
TEST_F(RegisterTest, FocusRunsFromEndThroughTheCountsToPay) {
    Budget(1000);
    Open();
    QApplication::setActiveWindow(screen.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    std::vector<QString> seen;
    for (int i = 0; i < 12; ++i) {
        QWidget* focus = QApplication::focusWidget();
        seen.push_back(focus->objectName());
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    const std::vector<QString> expected{
        QStringLiteral("Text3(0)"), QStringLiteral("Text3(1)"), QStringLiteral("Text3(2)"),
        QStringLiteral("Text3(3)"), QStringLiteral("Text3(4)"), QStringLiteral("Text3(5)"),
        QStringLiteral("Text3(6)"), QStringLiteral("Text3(7)"), QStringLiteral("Text3(8)"),
        QStringLiteral("Command4"), QStringLiteral("Command1"), QStringLiteral("Command2")};
    EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace minaton
