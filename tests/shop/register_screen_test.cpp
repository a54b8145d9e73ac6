/*
 * Tests the register screen on its own. Each test writes cart subtotals and a budget into a fresh
 * work directory, opens the screen with Open, types coin and note counts and clicks buttons. It
 * then checks labels, colours, focus, sounds and what the fakes recorded. FakeServices records
 * sounds, questions, fatal failures and whether the shop ended, and RecordingChanger records the
 * screen a button asked for. The files must be written before Open, because the mark and first
 * lines are already judged when Open returns. Calling Open again replaces the previous screen.
 */
#include "shop/register_screen.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "common/numbers.h"
#include "common/store.h"
#include "shop/forms/register_form.h"
#include "tests/support/driving.h"
#include "tests/support/fake_services.h"
#include "tests/support/named_rows.h"
#include "tests/support/shops.h"
#include "tests/support/work_dir.h"

namespace minaton {
namespace {

using namespace register_controls;
using testing::Diner;
using testing::FakeServices;
using testing::Grocer;
using testing::RecordingChanger;
using testing::Stationer;
using testing::WorkDir;

// The work directory, fake services and changer are shared by every screen a test opens, so later
// screens see the files and recordings left by earlier ones.
class RegisterTest : public ::testing::Test {
protected:
    // Resets cart families 1 and 2 for every test. As AMissingBudgetFileStopsTheProgram shows,
    // there is no budget file until Budget writes one.
    void SetUp() override {
        dir.ResetFamily(1);
        dir.ResetFamily(2);
    }

    // Leaves a bill in the family's carts: each subtotal in its slot's file.
    void Carts(std::initializer_list<std::pair<int, std::int32_t>> subtotals, int family = 1) {
        for (const auto& [slot, subtotal] : subtotals) {
            CartFile cart;
            cart.quantityTexts[0] = "1";
            cart.subtotal = subtotal;
            // The slot indexes the family's list of cart files: Carts({{0, 620}}) is later read
            // back as kudamono.txt, so slot 0 of family 1 is that file.
            WriteCartFile(CartFamily::Family(family).cartFiles[slot], cart);
        }
    }
    void Budget(std::int32_t yen, int family = 1) {
        // Family 1's budget lands in yosan.txt, the file EndAnsweredYes reads back after
        // Budget(1000).
        WriteBudgetFile(CartFamily::Family(family).budgetFile, {yen});
    }
    // offered is a bit mask over the nine money rows, with bit i keeping row i; the default keeps
    // all of them. The screen is shown and activated before it is returned, so its opening
    // judgement and chime have already happened.
    RegisterScreen& Open(const ShopConfig& shop = Grocer(),
                         std::uint16_t offered = kEveryCoinAndNote) {
        screen = std::make_unique<RegisterScreen>(shop, changer, services, services.trip,
                                                  kSchoolName, offered);
        screen->show();
        screen->Activate();
        return *screen;
    }
    // Boxes are indexed by money row. The payment rows work out row 0 as 1 yen, 2 as 10, 4 as 100,
    // 6 as 1000, 7 as 5000 and 8 as 10000.
    QLineEdit* Count(int i) { return screen->findChild<QLineEdit*>(CountBox(i)); }
    QLabel* Label(const QString& name) { return screen->findChild<QLabel*>(name); }
    QString Text(const QString& name) { return Label(name)->text(); }
    // Reads the WindowText role of the label's palette, which is compared against kRedText and
    // kBlueText below.
    QColor Color(const QString& name) { return Label(name)->palette().color(QPalette::WindowText); }
    QPushButton* Button(const QString& name) { return testing::ButtonOf(*screen, name); }
    void Click(const QString& name) { testing::ClickButton(*screen, name); }
    // CountsEnabled and CountsDisabled each fold Pay and all nine boxes into one answer, so a
    // single box in the other state makes both of them false.
    bool CountsEnabled() {
        bool all = Button(kPay)->isEnabled();
        for (int i = 0; i < 9; ++i) all = all && Count(i)->isEnabled();
        return all;
    }
    bool CountsDisabled() {
        bool none = !Button(kPay)->isEnabled();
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
// This grocer prompt has a blank after the opening bracket; the food court's prompt has none, as
// its own test pins.
const QString kPrompt = QStringLiteral(
    "「 支払う硬貨やお札の個数（枚数）を入力してから、［支払い］ボタンをクリックしてください。」");

TEST_F(RegisterTest, ABillEqualToTheBudgetOpensPayment) {
    // The bill is 500 + 120 = 620, which equals the budget, so a bill equal to the budget is
    // accepted.
    Carts({{0, 500}, {8, 120}});
    Budget(620);
    Open();
    EXPECT_EQ(Text(kMark), QStringLiteral("◎"));
    EXPECT_EQ(Color(kMark), kBlueText);
    EXPECT_EQ(Text(kFirstLine), kPrompt);
    EXPECT_EQ(Color(kFirstLine), kBlueText);
    EXPECT_TRUE(Text(kSecondLine).isEmpty());
    EXPECT_TRUE(CountsEnabled());
    // An open box has a white base, in contrast to the refused case, where a disabled box takes
    // the button colour.
    EXPECT_EQ(Count(0)->palette().color(QPalette::Active, QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(screen->focusWidget(), Count(0));
    // Chimes.wav accompanies acceptance, and Chimes2.wav accompanies refusal in the next test.
    EXPECT_EQ(services.CuesPlayed(), std::vector<std::string>{"Chimes.wav"});
    // No label may show 620, so the screen never displays the bill itself.
    for (QLabel* label : screen->findChildren<QLabel*>()) {
        EXPECT_FALSE(label->text().contains(QStringLiteral("620"))) << "the bill is shown";
    }
}

TEST_F(RegisterTest, NamesTheSchoolTheTeacherSet) {
    Open();
    EXPECT_EQ(Text(QStringLiteral("Label1")), QStringLiteral("みなと特別支援学校"));
    // Built without offered, so the default applies; only the school name passed to the
    // constructor changes what Label1 shows.
    screen = std::make_unique<RegisterScreen>(Grocer(), changer, services, services.trip,
                                              QStringLiteral("さくら特別支援学校"));
    EXPECT_EQ(Text(QStringLiteral("Label1")), QStringLiteral("さくら特別支援学校"));
}

TEST_F(RegisterTest, OneYenAboveTheBudgetRefusesPayment) {
    // The bill is 500 + 121 = 621, one yen over 620. The second line quotes the budget, not the
    // bill.
    Carts({{0, 500}, {8, 121}});  // "cake.txt" is billed by the food section too
    Budget(620);
    Open();
    EXPECT_EQ(Text(kMark), QStringLiteral("×"));
    EXPECT_EQ(Color(kMark), kRedText);
    EXPECT_EQ(Text(kFirstLine), QStringLiteral("「予算をオーバーしています。」"));
    EXPECT_EQ(
        Text(kSecondLine),
        QStringLiteral("「予算は  620 円です。　［戻る］ポタンをクリックして買い物をやり直すか"
                       "予算を再設定してください。」"));
    EXPECT_EQ(Color(kFirstLine), kRedText);
    EXPECT_EQ(Color(kSecondLine), kRedText);
    // Refusal locks Pay and every box, and focus moves to End, leaving only End or Back to the
    // pupil.
    EXPECT_TRUE(CountsDisabled());
    // A disabled box takes the palette's Button colour as its base.
    EXPECT_EQ(Count(4)->palette().color(QPalette::Disabled, QPalette::Base),
              Count(4)->palette().color(QPalette::Button));
    EXPECT_EQ(screen->focusWidget(), Button(kEnd));
    EXPECT_EQ(services.CuesPlayed(), std::vector<std::string>{"Chimes2.wav"});
}

TEST_F(RegisterTest, TheFoodCourtRefusesOnOneLineAndBillsTheFoodSectionsCarts) {
    // The bill is 330 + 980 + 20 = 1330, over the budget of 1000.
    Carts({{1, 330}, {6, 980}, {5, 20}});  // a subtotal left in "yasai.txt" by the food section
    Budget(1000);
    Open(Diner());
    // The food court has no label with this name, so the rest of the test reads Label30 instead
    // and never dereferences a null label.
    ASSERT_EQ(Label(kSecondLine), nullptr);
    EXPECT_EQ(
        Text(kFirstLine),
        QStringLiteral("「予算は  1000 円です。　［戻る］ボタンをクリックして買い物をやり直すか"
                       "予算を再設定してください。」"));
    // The food court knows its second line as Label30.
    EXPECT_TRUE(Text(QStringLiteral("Label30")).isEmpty());
    EXPECT_EQ(Label(QStringLiteral("Label30"))->geometry(), QRect(280, 248, 581, 40));
}

TEST_F(RegisterTest, TheFoodCourtsPromptHasNoBlankAfterTheBracket) {
    Budget(1000);
    Open(Diner());
    EXPECT_EQ(Text(kFirstLine), QStringLiteral("「支払う硬貨やお札の個数（枚数）を入力してから、"
                                               "［支払い］ボタンをクリックしてください。」"));
}

TEST_F(RegisterTest, TheStationeryShopBillsOnlyItsOwnFamily) {
    // Family 1 would be refused, since 5000 is over 100. The stationer reads family 2 only, so its
    // 690 fits under 700, and one 1000-yen note gives 1000 - 690 = 310 change.
    Carts({{0, 5000}});  // family 1
    Carts({{3, 690}}, 2);
    Budget(100);
    Budget(700, 2);
    Open(Stationer());
    EXPECT_EQ(Text(kMark), QStringLiteral("◎"));
    Count(6)->setText(QStringLiteral("1"));
    Click(kPay);
    EXPECT_TRUE(Text(kFirstLine).contains(QStringLiteral(" 310 円 のお釣り")));
}

// One row of the payment table: a bill placed in slot 2's cart, count texts typed into boxes by
// row, and the mark and two lines expected after Pay.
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
    // A budget of 100000 keeps every row's bill under it, so only the payment itself is judged.
    Budget(100000);
    Open();
    for (const auto& [box, text] : row.counts) Count(box)->setText(QString::fromUtf8(text));
    // Clearing the player commands drops the chime played on opening, so CuesPlayed holds only the
    // cue for Pay.
    services.playerCommands.clear();
    Click(kPay);
    const bool paid = QString::fromUtf8(row.mark) == QStringLiteral("◎");
    EXPECT_EQ(Text(kMark), QString::fromUtf8(row.mark));
    EXPECT_EQ(Text(kFirstLine), QString::fromUtf8(row.first));
    EXPECT_EQ(Text(kSecondLine), QString::fromUtf8(row.second));
    EXPECT_EQ(Color(kFirstLine), paid ? kBlueText : kRedText);
    EXPECT_EQ(Color(kSecondLine), paid ? kBlueText : kRedText);
    EXPECT_EQ(services.CuesPlayed(), std::vector<std::string>{paid ? "Chimes.wav" : "Chimes2.wav"});
    // A right payment locks the counts, while a wrong one leaves them open for another try; in
    // both cases the typed texts stay exactly as typed.
    EXPECT_EQ(paid ? CountsDisabled() : CountsEnabled(), true);
    for (const auto& [box, text] : row.counts)
        EXPECT_EQ(Count(box)->text(), QString::fromUtf8(text));
}

constexpr const char* kThanks = "「お買い上げありがとうございました。」";
constexpr const char* kSorry = "「すみません。」";
constexpr const char* kShort = "「お支払いになったお金では足りません。」";

// Worked rows: one 1000-yen note against 620 gives 380 change, and 6 × 100 + 2 × 10 pays exactly
// 620. Halves round to the even yen, so 0.5 gives 0 and 1.5 gives 2. Also: -1 × 100 + 1 × 1000 =
// 900, "3個" reads as 3 tens, and "abc" counts 0. One of each row sums to 16666, and full-width "２"
// counts as 2 × 5000.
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
    testing::RowName());

// A screen reader's edit reaches even a disabled box unless the box is read-only too.
TEST_F(RegisterTest, NoEditOfTheLockedCountsReachesThemAfterPaying) {
    Carts({{0, 620}});
    Budget(1000);
    Open();
    // A 1000-yen note against 620 is accepted, which locks the boxes before the accessible edits
    // are tried.
    Count(6)->setText(QStringLiteral("1"));
    Click(kPay);
    ASSERT_EQ(Text(kMark), QStringLiteral("◎"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(Count(6));
    ASSERT_NE(accessible, nullptr);
    EXPECT_TRUE(accessible->state().readOnly);
    // replaceText runs only when the interface offers editable text. setText on the Value role is
    // tried either way, and neither may change the box or the mark.
    if (auto* editable = accessible->editableTextInterface()) {
        editable->replaceText(0, 1, QStringLiteral("5"));
    }
    accessible->setText(QAccessible::Value, QStringLiteral("7"));
    EXPECT_EQ(Count(6)->text(), QStringLiteral("1"));
    EXPECT_EQ(Text(kMark), QStringLiteral("◎"));
}

TEST_F(RegisterTest, EditingACountClearsTheMarkButKeepsTheLines) {
    Carts({{0, 620}});
    Budget(1000);
    Open();
    Count(4)->setText(QStringLiteral("5"));
    Click(kPay);
    ASSERT_EQ(Text(kMark), QStringLiteral("×"));
    // Typing 0 after 5 makes 50. The mark clears at once, but the refusal lines stay until the
    // next Pay, which accepts 50 × 100 = 5000 against 620.
    QTest::keyClick(Count(4), Qt::Key_0);
    EXPECT_TRUE(Text(kMark).isEmpty());
    EXPECT_EQ(Text(kFirstLine), QString::fromUtf8(kSorry));
    EXPECT_EQ(Text(kSecondLine), QString::fromUtf8(kShort));
    Click(kPay);  // 50 coins of 100 yen
    EXPECT_EQ(Text(kMark), QStringLiteral("◎"));
}

TEST_F(RegisterTest, BackAfterPayingWritesNothingAndReturnsToTheFirstCategory) {
    Carts({{0, 620}});
    Budget(1000);
    Open();
    Count(6)->setText(QStringLiteral("1"));
    Click(kPay);
    // The cart file's bytes are kept so Back can be shown to rewrite nothing.
    const std::string before = dir.Bytes("kudamono.txt");
    Click(kBack);
    EXPECT_EQ(changer.targets, std::vector{ScreenName::Form1});
    EXPECT_EQ(dir.Bytes("kudamono.txt"), before);
    // There are two chimes, one on opening and one on the accepted payment; Back plays none and
    // asks for Form1, the grocer's first category.
    EXPECT_EQ(services.CuesPlayed(), (std::vector<std::string>{"Chimes.wav", "Chimes.wav"}));
}

TEST_F(RegisterTest, EndAnsweredNoChangesNothing) {
    Carts({{0, 620}});
    Budget(1000);
    Open();
    services.playerCommands.clear();
    services.answers = {false};
    Click(kEnd);
    // The end sound is closed, loaded and played through these player commands, and then the
    // question is asked once.
    EXPECT_EQ(services.playerCommands,
              (std::vector<std::string>{"Close", "FileName=endpinpon.wav", "Open", "Sound"}));
    ASSERT_EQ(services.questions.size(), 1u);
    EXPECT_EQ(services.questions[0].title, QStringLiteral("お買い物ソフト「ミナトン」"));
    EXPECT_EQ(services.questions[0].text, QStringLiteral("終わります。いいですか？"));
    // Answering no leaves the shop running, the cart at 620 and the mark shown.
    EXPECT_FALSE(services.ended);
    EXPECT_EQ(ReadCartFile("kudamono.txt").subtotal, 620);
    EXPECT_EQ(Text(kMark), QStringLiteral("◎"));
}

TEST_F(RegisterTest, EndAnsweredYesEmptiesTheFamilysCartsAndEndsTheShop) {
    Carts({{0, 620}, {8, 50}});
    Carts({{0, 80}}, 2);
    Budget(1000);
    // The food court bills family 1, so after yes every one of family 1's carts equals an empty
    // CartFile. Family 2's kudamono2.txt keeps 80, and the budget file is not emptied.
    Open(Diner());
    services.answers = {true};
    Click(kEnd);
    EXPECT_TRUE(services.ended);
    for (const char* file : CartFamily::Family(1).cartFiles) {
        EXPECT_EQ(ReadCartFile(file), CartFile{}) << file;
    }
    EXPECT_EQ(ReadCartFile("kudamono2.txt").subtotal, 80) << "another family's cart was emptied";
    EXPECT_EQ(ReadBudgetFile("yosan.txt").budget, 1000);
}

TEST_F(RegisterTest, ABillBeyond32BitsStopsTheProgram) {
    // 2147483647 + 1 does not fit in 32 bits, so the sum is reported as a fatal failure naming the
    // overflow, and no mark is set.
    Carts({{0, 2147483647}, {1, 1}});
    Budget(1000);
    Open();
    ASSERT_EQ(services.fatalFailures.size(), 1u);
    EXPECT_NE(services.fatalFailures[0].find("overflow"), std::string::npos);
    EXPECT_TRUE(Text(kMark).isEmpty());
}

TEST_F(RegisterTest, AMissingBudgetFileStopsTheProgram) {
    // No Budget call is made, so yosan.txt is absent; the single fatal failure names that file.
    Open();
    ASSERT_EQ(services.fatalFailures.size(), 1u);
    EXPECT_NE(services.fatalFailures[0].find("yosan.txt"), std::string::npos);
}

TEST_F(RegisterTest, FocusRunsFromEndThroughTheCountsToPay) {
    Budget(1000);
    Open();
    // The window is made active so that QApplication::focusWidget reports this screen's focus.
    // Twelve Tab presses then visit each stop once, starting at box 0.
    QApplication::setActiveWindow(screen.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    std::vector<QString> seen;
    for (int i = 0; i < 12; ++i) {
        QWidget* focus = QApplication::focusWidget();
        seen.push_back(focus->objectName());
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    std::vector<QString> expected;
    for (int i = 0; i < 9; ++i) expected.push_back(CountBox(i));
    expected.insert(expected.end(), {kPay, kEnd, kBack});
    EXPECT_EQ(seen, expected);
}

// The teacher's level of 100 yen coins and 1000 yen notes: only those are there, and the
// register says what it always says.
TEST_F(RegisterTest, ALevelOffersOnlyItsCoinsAndNotesAndTheSameSentences) {
    // Bits 4 and 6 give 16 + 64 = 80, offering only the 100-yen and 1000-yen rows.
    constexpr std::uint16_t kHundredsAndThousands = (1u << 4) | (1u << 6);
    Carts({{0, 500}, {8, 120}});
    Budget(1000);
    Open(Grocer(), kHundredsAndThousands);
    QApplication::setActiveWindow(screen.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    for (int row = 0; row < 9; ++row) {
        SCOPED_TRACE(MoneyTable()[row].spoken);
        const bool offered = row == 4 || row == 6;
        // A row that is not offered hides its box, its picture, its caption and its Label17 label
        // together.
        EXPECT_EQ(Count(row)->isVisible(), offered);
        EXPECT_EQ(screen->findChild<QLabel*>(QString::fromUtf8(MoneyTable()[row].pictureName))
                      ->isVisible(),
                  offered);
        EXPECT_EQ(Label(QString::fromUtf8(MoneyTable()[row].captionName))->isVisible(), offered);
        EXPECT_EQ(Label(ControlName("Label17", row).Full())->isVisible(), offered);
    }
    EXPECT_EQ(QApplication::focusWidget(), Count(4)) << "the first box offered";
    std::vector<QString> seen;
    for (int i = 0; i < 5; ++i) {
        QWidget* focus = QApplication::focusWidget();
        seen.push_back(focus->objectName());
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    // Hidden boxes drop out of the tab order, leaving two boxes before Pay, End and Back.
    EXPECT_EQ(seen, (std::vector<QString>{CountBox(4), CountBox(6), kPay, kEnd, kBack}));
    Count(6)->setText(QStringLiteral("1"));
    Click(kPay);
    EXPECT_EQ(Text(kMark), QStringLiteral("◎"));
    // One 1000-yen note against 620 gives the same change sentence as when every row is offered.
    EXPECT_EQ(
        Text(kFirstLine),
        QStringLiteral("「 1000 円 お預かりします。 380 円 のお釣りをお受け取りください。」"));
    EXPECT_EQ(Text(kSecondLine), QStringLiteral("「お買い上げありがとうございました。」"));
}

}  // namespace
}  // namespace minaton
