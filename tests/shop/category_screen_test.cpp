/*
 * Tests the category screen, where a pupil types how many of eight items to buy: opening fills the
 * boxes from the category's cart file, and Next, Back and the checkout button check every box,
 * save the texts and subtotal, then ask the changer for another screen. Each CategoryScreenTest
 * gets fresh family-1 files, fake services that record cues, questions and fatal failures, and a
 * RecordingChanger that collects the requested screens. Open must come before any helper, since
 * they all look inside `screen`. Parameterized rows trace the quantity rules and the twips that
 * CategoryForm gives each control. A last test holds the stationer's layouts to the grocer's.
 */
#include "shop/category_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "common/store.h"
#include "shop/forms/category_form.h"
#include "tests/support/driving.h"
#include "tests/support/fake_services.h"
#include "tests/support/named_rows.h"
#include "tests/support/shops.h"
#include "tests/support/work_dir.h"

namespace minaton {
namespace {

using namespace category_controls;
using testing::FakeServices;
using testing::Grocer;
using testing::RecordingChanger;
using testing::Stationer;
using testing::WorkDir;

class CategoryScreenTest : public ::testing::Test {
protected:
    // Every test below expects kudamono.txt to exist in the reset family, and one removes it on
    // purpose.
    void SetUp() override { dir.ResetFamily(1); }

    // Replaces any screen already open, so one test can open several categories in turn. The cart
    // file is read during Open, which is why a missing file fails here. The default, Form1, is the
    // category saved in kudamono.txt.
    CategoryScreen& Open(ScreenName name = ScreenName::Form1) {
        screen = std::make_unique<CategoryScreen>(Grocer(), *Grocer().Category(name), changer,
                                                  services, services.trip);
        screen->show();
        screen->Activate();
        return *screen;
    }
    // QuantityBox(i) gives the object name of box i, from 0 to 7.
    QLineEdit* Box(int i) { return screen->findChild<QLineEdit*>(QuantityBox(i)); }
    QPushButton* Button(const QString& name) { return testing::ButtonOf(*screen, name); }
    QString Message() { return screen->findChild<QLabel*>(kMessage)->text(); }
    void Click(const QString& name) { testing::ClickButton(*screen, name); }
    // Sets the texts directly, without key events, as if the boxes already held them.
    void Type(std::initializer_list<std::pair<int, const char*>> texts) {
        for (const auto& [box, text] : texts) Box(box)->setText(QString::fromUtf8(text));
    }

    WorkDir dir;
    FakeServices services;
    RecordingChanger changer;
    std::unique_ptr<CategoryScreen> screen;
};

TEST_F(CategoryScreenTest, OpensWithTheBoxesOfItsCartFile) {
    CartFile cart;
    // Letters, a unit, blanks and a full-width character come back exactly as written, so opening
    // restores texts and does not parse them.
    cart.quantityTexts = {"1", "", "abc", "3個", " 2 ", "", "", "ｘ"};
    cart.subtotal = 99;
    WriteCartFile("kudamono.txt", cart);
    Open();
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Box(i)->text().toStdString(), cart.quantityTexts[i]);
    EXPECT_TRUE(Message().isEmpty());
}

TEST_F(CategoryScreenTest, NextSavesTheTextsAndSubtotalThenMovesOn) {
    Open();
    Type({{0, "2"}, {3, "1"}});
    Click(kNext);
    // Each of the eight texts is saved quoted on its own CRLF line, followed by the subtotal. Box
    // 0 costs 120 yen, so 2 × 120 + 1 × price of box 3 = 440, which makes box 3 cost 200 yen.
    EXPECT_EQ(dir.Bytes("kudamono.txt"),
              "\"2\"\r\n\"\"\r\n\"\"\r\n\"1\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n440\r\n");
    // Next from Form1 goes to Form3, not to Form2.
    EXPECT_EQ(changer.targets, std::vector{ScreenName::Form3});
    EXPECT_TRUE(services.CuesPlayed().empty());
}

TEST_F(CategoryScreenTest, BackSavesAndGoesToTheBudgetScreen) {
    Open();
    Type({{7, "1"}});
    Click(kBack);
    // Back saves too: box 7 costs 100 yen, so 1 × 100 = 100.
    EXPECT_EQ(ReadCartFile("kudamono.txt").subtotal, 100);
    EXPECT_EQ(changer.targets, std::vector{kBudgetScreen});
}

// `name` becomes the test's name through RowName, and each pair in `texts` gives a box index and
// what is typed into it.
struct QuantityCase {
    const char* name;
    std::vector<std::pair<int, const char*>> texts;
    const char* message;    // empty when accepted
    std::int32_t subtotal;  // when accepted
};

class QuantityCheckTest : public CategoryScreenTest,
                          public ::testing::WithParamInterface<QuantityCase> {};

// A refusal must leave everything as it was: the file bytes, the screen and the box texts. Only
// the message and the Chimes2.wav cue change. An accepted row saves its texts and subtotal and
// moves exactly once, playing no cue.
TEST_P(QuantityCheckTest, AcceptsOrRefusesAllEightBoxes) {
    const QuantityCase& row = GetParam();
    Open();
    for (const auto& [box, text] : row.texts) Box(box)->setText(QString::fromUtf8(text));
    const std::string before = dir.Bytes("kudamono.txt");
    Click(kNext);
    // Rows with an empty message are the accepted ones.
    if (*row.message != '\0') {
        EXPECT_EQ(Message(), QString::fromUtf8(row.message));
        EXPECT_EQ(services.CuesPlayed(), std::vector<std::string>{"Chimes2.wav"});
        EXPECT_EQ(dir.Bytes("kudamono.txt"), before) << "a refusal wrote the file";
        EXPECT_TRUE(changer.targets.empty());
        for (const auto& [box, text] : row.texts)
            EXPECT_EQ(Box(box)->text(), QString::fromUtf8(text));
    } else {
        const CartFile saved = ReadCartFile("kudamono.txt");
        EXPECT_EQ(saved.subtotal, row.subtotal);
        for (const auto& [box, text] : row.texts) EXPECT_EQ(saved.quantityTexts[box], text);
        EXPECT_EQ(changer.targets.size(), 1u);
        EXPECT_TRUE(services.CuesPlayed().empty());
    }
}

// "the negative test wins" shows that the negative check runs over all boxes before the fraction
// check. A text without a number counts as 0. "3個" and " 2 " count as 3 and 2, giving 360 + 500 =
// 860. "2.0" and "1e2" count as whole numbers. "-0" is accepted. Full-width digits count like
// ASCII ones.
INSTANTIATE_TEST_SUITE_P(
    Rows, QuantityCheckTest,
    ::testing::Values(
        QuantityCase{"all empty", {}, "", 0},
        QuantityCase{"a fraction", {{0, "2.5"}}, "小数は不適です！", 0},
        QuantityCase{"the negative test wins", {{0, "2.5"}, {6, "-1"}}, "負の数は不適です！", 0},
        QuantityCase{"a negative fraction", {{2, "-1.5"}}, "負の数は不適です！", 0},
        QuantityCase{"no number counts 0", {{0, "abc"}, {1, "個"}, {2, "   "}}, "", 0},
        QuantityCase{"a unit and blanks", {{0, "3個"}, {1, " 2 "}}, "", 3 * 120 + 2 * 250},
        QuantityCase{"whole in other forms", {{0, "2.0"}, {1, "1e2"}}, "", 2 * 120 + 100 * 250},
        QuantityCase{"minus zero", {{4, "-0"}}, "", 0},
        QuantityCase{"full-width digits", {{0, "２"}, {7, "１０"}}, "", 2 * 120 + 10 * 100},
        QuantityCase{
            "one of each",
            {{0, "1"}, {1, "1"}, {2, "1"}, {3, "1"}, {4, "1"}, {5, "1"}, {6, "1"}, {7, "1"}},
            "",
            1160}),
    testing::RowName());

// Back checks the boxes too, so -1 is refused there. A real key press is used because only
// editing, not setText, must clear the message.
TEST_F(CategoryScreenTest, EditingAnyBoxClearsTheMessage) {
    Open();
    Type({{0, "-1"}});
    Click(kBack);
    ASSERT_FALSE(Message().isEmpty());
    QTest::keyClick(Box(5), Qt::Key_1);
    EXPECT_TRUE(Message().isEmpty());
}

// The boxes are checked before the payment question, so a refusal asks nothing.
TEST_F(CategoryScreenTest, RegisterWithWrongQuantitiesAsksNothing) {
    Open();
    Type({{0, "0.5"}});
    Click(kCheckout);
    EXPECT_EQ(Message(), QStringLiteral("小数は不適です！"));
    EXPECT_EQ(services.CuesPlayed(), std::vector<std::string>{"Chimes2.wav"});
    EXPECT_TRUE(services.questions.empty());
}

// The checkout chime is played through the player commands before the question. Answering no
// writes nothing, stays on the screen and keeps the box text.
TEST_F(CategoryScreenTest, RegisterAnsweredNoChangesNothing) {
    Open();
    Type({{1, "4"}});
    const std::string before = dir.Bytes("kudamono.txt");
    services.answers = {false};
    Click(kCheckout);
    const std::vector<std::string> chimeThenQuestion{"Stop", "Close", "FileName=endpinpon.wav",
                                                     "Open", "Sound"};
    EXPECT_EQ(services.playerCommands, chimeThenQuestion);
    ASSERT_EQ(services.questions.size(), 1u);
    EXPECT_EQ(services.questions[0].title, QStringLiteral("ミナトン"));
    EXPECT_EQ(services.questions[0].text, QStringLiteral("お支払いです。いいですか？"));
    EXPECT_EQ(dir.Bytes("kudamono.txt"), before);
    EXPECT_TRUE(changer.targets.empty());
    EXPECT_EQ(Box(1)->text(), QStringLiteral("4"));
}

TEST_F(CategoryScreenTest, RegisterAnsweredYesSavesAndOpensTheRegister) {
    Open();
    Type({{1, "4"}});
    services.answers = {true};
    Click(kCheckout);
    // 4 × 250 yen in box 1 = 1000.
    EXPECT_EQ(ReadCartFile("kudamono.txt").subtotal, 1000);
    EXPECT_EQ(changer.targets, std::vector{kRegisterScreen});
}

// 20000000 × 120 = 2,400,000,000, which is more than 2,147,483,647, the largest 32-bit signed
// value. This is reported as one fatal failure mentioning overflow, and nothing is written.
TEST_F(CategoryScreenTest, ASubtotalBeyond32BitsStopsWithTheFileUnchanged) {
    Open();
    Type({{0, "20000000"}});
    const std::string before = dir.Bytes("kudamono.txt");
    Click(kNext);
    ASSERT_EQ(services.fatalFailures.size(), 1u);
    EXPECT_NE(services.fatalFailures[0].find("overflow"), std::string::npos);
    EXPECT_EQ(dir.Bytes("kudamono.txt"), before);
    EXPECT_TRUE(changer.targets.empty());
}

// The failure names the missing file.
TEST_F(CategoryScreenTest, AMissingCartFileStopsTheProgram) {
    QFile::remove(QString::fromStdString(dir.Path("kudamono.txt")));
    Open();
    ASSERT_EQ(services.fatalFailures.size(), 1u);
    EXPECT_NE(services.fatalFailures[0].find("kudamono.txt"), std::string::npos);
}

// Line breaks are dropped as they are inserted, so a text can never break the one-line-per-box
// layout of the file.
TEST_F(CategoryScreenTest, PastedLineBreaksNeverReachTheFile) {
    Open();
    Box(0)->insert(QStringLiteral("1\r\n2"));
    EXPECT_EQ(Box(0)->text(), QStringLiteral("12"));
    Click(kNext);
    EXPECT_EQ(ReadCartFile("kudamono.txt").quantityTexts[0], "12");
}

// Reopening Form1 afterwards shows that the hidden button belongs to Form6's layout and does not
// stay hidden.
TEST_F(CategoryScreenTest, TheLastCategoryHasNoNextButton) {
    Open(ScreenName::Form6);
    EXPECT_FALSE(Button(kNext)->isVisible());
    EXPECT_TRUE(Button(kBack)->isVisible());
    EXPECT_TRUE(Button(kCheckout)->isVisible());
    Open(ScreenName::Form1);
    EXPECT_TRUE(Button(kNext)->isVisible());
}

// A control with no accessible name falls back to its label or button text. Unnamed objects and
// the empty message label are skipped. Box 0's name gives the item, its price and its unit.
TEST_F(CategoryScreenTest, EveryControlCanBeNamedByAScreenReader) {
    Open();
    for (QWidget* control : screen->findChildren<QWidget*>()) {
        const QString name =
            control->accessibleName().isEmpty()
                ? (qobject_cast<QLabel*>(control) ? qobject_cast<QLabel*>(control)->text()
                   : qobject_cast<QPushButton*>(control)
                       ? qobject_cast<QPushButton*>(control)->text()
                       : QString())
                : control->accessibleName();
        if (control->objectName() == kMessage) continue;  // empty until a message
        if (control->objectName().isEmpty()) continue;    // Qt's own parts
        EXPECT_FALSE(name.isEmpty()) << control->objectName().toStdString();
    }
    EXPECT_EQ(Box(0)->accessibleName(),
              QStringLiteral("ドラゴンフルーツ（1個 120円）を買う数、単位は個"));
}

// Records the focused object's name before each of `steps` Tab presses, so the first entry is
// where the screen opened. With no focus it records "(none)" and sends Tab to the window.
std::vector<QString> TabWalk(QWidget& window, int steps) {
    std::vector<QString> seen;
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    for (int i = 0; i < steps; ++i) {
        QWidget* focus = QApplication::focusWidget();
        seen.push_back(focus != nullptr ? focus->objectName() : QStringLiteral("(none)"));
        QTest::keyClick(focus != nullptr ? focus : &window, Qt::Key_Tab);
    }
    return seen;
}

// On Form1, 8 boxes + 3 buttons = 11 stops, so the 12th wraps back to box 0. Form3 goes from box 0
// to the buttons in reverse and then down the boxes: 1 + 3 + 8 = 12. Form6 has no Next: 8 + 2 + 1
// = 11.
TEST_F(CategoryScreenTest, FocusOrdersAbAndC) {
    const auto boxes = [](std::initializer_list<int> indices) {
        std::vector<QString> out;
        for (int slot : indices) out.push_back(QuantityBox(slot));
        return out;
    };
    const auto join = [](std::initializer_list<std::vector<QString>> parts) {
        std::vector<QString> out;
        for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
        return out;
    };
    // Each screen opens on its first box, whatever its Tab order; never on 戻る.
    Open(ScreenName::Form1);  // A
    EXPECT_EQ(TabWalk(*screen, 12),
              join({boxes({0, 1, 2, 3, 4, 5, 6, 7}), {kNext, kBack, kCheckout}, boxes({0})}));
    Open(ScreenName::Form3);  // B
    EXPECT_EQ(TabWalk(*screen, 12),
              join({boxes({0}), {kCheckout, kBack, kNext}, boxes({7, 6, 5, 4, 3, 2, 1, 0})}));
    Open(ScreenName::Form6);  // C, without 次へ
    EXPECT_EQ(TabWalk(*screen, 11),
              join({boxes({0, 1, 2, 3, 4, 5, 6, 7}), {kBack, kCheckout}, boxes({0})}));
}

// Return in a quantity box must not act as a default button.
TEST_F(CategoryScreenTest, EnterPressesTheFocusedButtonOnly) {
    Open();
    Type({{0, "1"}});
    QTest::keyClick(Box(0), Qt::Key_Return);
    EXPECT_TRUE(changer.targets.empty()) << "Enter in a box pressed a button";
    QTest::keyClick(Button(kNext), Qt::Key_Return);
    EXPECT_EQ(changer.targets, std::vector{ScreenName::Form3});
}

// `program` names a shop for testing::Shop. `expected` is the control's rectangle in twips.
struct PlaceCase {
    const char* name;
    const char* program;
    ScreenName screen;
    const char* control;
    TwipsRect expected;
};

class CategoryLayoutTest : public ::testing::TestWithParam<PlaceCase> {};

// Builds only the form table, with no window, so positions can be checked for any shop.
TEST_P(CategoryLayoutTest, ShiftsAndChangesApplyToTheReference) {
    const PlaceCase& row = GetParam();
    const ShopConfig& shop = testing::Shop(row.program);
    FormTable form = CategoryForm(shop, *shop.Category(row.screen));
    EXPECT_EQ(form.Control(QString::fromLatin1(row.control)).at, row.expected) << row.control;
}

using S = ScreenName;
INSTANTIATE_TEST_SUITE_P(
    Rows, CategoryLayoutTest,
    ::testing::Values(
        PlaceCase{"narrower picture of slot 1",
                  "grocer",
                  S::Form1,
                  "Image4(1)",
                  {3600, 1800, 2895, 2385}},
        PlaceCase{"reference box", "grocer", S::Form1, "Text2(7)", {11880, 8040, 615, 420}},
        PlaceCase{"raised box", "grocer", S::Form7, "Text2(0)", {2160, 4200, 615, 420}},
        PlaceCase{"raised back button", "grocer", S::Form7, "Command1", {9840, 8520, 1335, 495}},
        PlaceCase{
            "raised tax line further left", "grocer", S::Form7, "Label7", {1440, 360, 3135, 495}},
        PlaceCase{"raised wider title", "grocer", S::Form7, "Label3", {4800, 120, 3495, 735}},
        PlaceCase{"box shifted left", "grocer", S::Form5, "Text2(0)", {2040, 4320, 615, 420}},
        PlaceCase{
            "instruction kept in place", "grocer", S::Form5, "Label2(0)", {3120, 8760, 2655, 375}},
        PlaceCase{
            "wider price shifted left", "grocer", S::Form5, "Label4(4)", {240, 8040, 1695, 375}},
        PlaceCase{"wider unit", "grocer", S::Form4, "Label5(3)", {12360, 4320, 615, 375}},
        PlaceCase{
            "narrower lower picture", "grocer", S::Form9, "Image4(5)", {3720, 5400, 2775, 2385}},
        PlaceCase{"message further right", "grocer", S::Form8, "Label6", {8640, 480, 3255, 375}},
        PlaceCase{"widest title", "grocer", S::Form8, "Label3", {4800, 120, 3615, 735}},
        PlaceCase{"later back button", "grocer", S::Form3, "Command1", {9840, 8640, 1335, 495}},
        PlaceCase{"later instruction", "grocer", S::Form3, "Label2(1)", {5880, 8760, 735, 375}},
        PlaceCase{"price not yet wider", "grocer", S::Form3, "Label4(0)", {360, 4320, 1455, 375}},
        PlaceCase{"last unit", "grocer", S::Form6, "Label5(7)", {12480, 8040, 615, 375}},
        PlaceCase{"last instruction", "grocer", S::Form6, "Label2(2)", {6600, 8760, 2655, 375}},
        PlaceCase{
            "back button shifted further", "grocer", S::Form5, "Command1", {9720, 8640, 1335, 495}},
        PlaceCase{"raised title in place", "grocer", S::Form9, "Label3", {4920, 120, 3375, 735}},
        PlaceCase{"food court box", "diner", S::Form8, "Text2(0)", {2160, 4200, 615, 420}},
        PlaceCase{"food court back button", "diner", S::Form7, "Command1", {9840, 8520, 1335, 495}},
        PlaceCase{
            "food court instruction", "diner", S::Form9, "Label2(0)", {3360, 8640, 2655, 375}},
        PlaceCase{"food court narrower instruction end",
                  "diner",
                  S::Form8,
                  "Label2(2)",
                  {6720, 8640, 2535, 375}},
        PlaceCase{
            "cake's narrowest picture", "diner", S::Form10, "Image4(5)", {3840, 5400, 2535, 2385}},
        PlaceCase{"ice's lower picture", "diner", S::Form9, "Image4(7)", {10200, 5400, 2775, 2385}},
        PlaceCase{
            "stationery's wider title", "stationer", S::Form3, "Label3", {4920, 240, 3495, 735}}),
    testing::RowName());

// At 15 twips per pixel, Text2(0) on Form7 at {2160, 4200, 615, 420} becomes 144, 280, 41, 28.
TEST_F(CategoryScreenTest, ControlsSitAtTheirTwipsInPixels) {
    Open(ScreenName::Form7);
    EXPECT_EQ(screen->findChild<QWidget*>(QStringLiteral("Text2(0)"))->geometry(),
              QRect(144, 280, 41, 28));
    EXPECT_EQ(screen->ClientGeometry(), QRect(198, 64, 889, 623));
    EXPECT_EQ(screen->windowTitle(), QStringLiteral("お買い物ソフト「ミナトン」 for Windows"));
}

}  // namespace
}  // namespace minaton

namespace minaton {
namespace {

// Where every control of a form sits, by name.
std::map<QString, TwipsRect> Places(const FormTable& form) {
    // Keys are full control names. A repeated name would keep the last row.
    std::map<QString, TwipsRect> places;
    for (const ControlRow& control : form.controls) places[control.name.Full()] = control.at;
    return places;
}

// Each stationer category must have a grocer category on the same screen. Only the title's width
// may differ: 3495 on Form3 and Form4, and the reference width elsewhere.
TEST(StationeryLayout, MatchesTheFoodSectionButForTheTitle) {
    using testing::Grocer;
    using testing::Stationer;
    for (const CategoryConfig& category : Stationer().categories) {
        const CategoryConfig* food = Grocer().Category(category.screen);
        ASSERT_NE(food, nullptr);
        auto stationery = Places(CategoryForm(Stationer(), category));
        auto reference = Places(CategoryForm(Grocer(), *food));
        const bool wider =
            category.screen == ScreenName::Form3 || category.screen == ScreenName::Form4;
        EXPECT_EQ(stationery.at(category_controls::kTitle).width,
                  wider ? 3495 : reference.at(category_controls::kTitle).width);
        // The titles are removed from both maps so that the comparison covers every other control.
        stationery.erase(category_controls::kTitle);
        reference.erase(category_controls::kTitle);
        EXPECT_EQ(stationery, reference) << FormName(category.screen).toStdString();
        EXPECT_EQ(category.windowLeft, food->windowLeft);
        EXPECT_EQ(category.windowTop, food->windowTop);
        EXPECT_EQ(category.focusOrder, food->focusOrder);
    }
}

}  // namespace
}  // namespace minaton
