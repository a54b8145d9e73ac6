/*
 * Drives the grocer's category screens, and compares the stationer's layouts with them, through a
 * fixture that opens a screen over a freshly reset family 1, types into its eight quantity boxes
 * and clicks its buttons by object name. FakeServices records played cues, player commands,
 * questions asked with scripted answers and fatal failures. RecordingChanger records each screen
 * the category screen asks to move to. Together they let each test check the saved cart file
 * bytes, the cue, the message label and the move at once. Parameter rows cover which quantity
 * texts are refused and what subtotal accepted ones save, and layout rows pin control rectangles
 * in twips.
 */
#include "shop/category_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "common/store.h"
#include "shop/category_layout.h"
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

class CategoryScreenTest : public ::testing::Test {
protected:
    // Resets family 1's state files so each test starts from the same kudamono.txt.
    void SetUp() override { dir.ResetFamily(1); }

    // Assigning screen destroys any previous one. Activate runs after show and reads the cart file
    // into the boxes, as the missing-file test shows.
    CategoryScreen& Open(ScreenName name = ScreenName::Form1) {
        screen = std::make_unique<CategoryScreen>(*GrocerShop().Category(name),
                                                  GrocerShop().windowCaption, changer, services);
        screen->show();
        screen->Activate();
        return *screen;
    }
    // Boxes are named Text2(0) to Text2(7); findChild returns null for an index with no box.
    QLineEdit* Box(int i) {
        return screen->findChild<QLineEdit*>(QStringLiteral("Text2(%1)").arg(i));
    }
    QPushButton* Button(const char* name) { return testing::ButtonOf(*screen, name); }
    QString Message() { return screen->findChild<QLabel*>(QStringLiteral("Label6"))->text(); }
    void Click(const char* name) { testing::ClickButton(*screen, name); }
    // setText changes the boxes directly, without key events; the test that needs a real edit uses
    // QTest::keyClick instead.
    void Type(std::initializer_list<std::pair<int, const char*>> texts) {
        for (const auto& [box, text] : texts) Box(box)->setText(QString::fromUtf8(text));
    }

    WorkDir dir;
    FakeServices services;
    RecordingChanger changer;
    std::unique_ptr<CategoryScreen> screen;
};

// Some of these texts would be refused or read as zero on a click, yet opening must load them
// verbatim, without checking, and show no message. The stored subtotal 99 need not match them.
TEST_F(CategoryScreenTest, OpensWithTheBoxesOfItsCartFile) {
    CartFile cart;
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
    // Subtotal 440 is 2 × 120 for box 0 plus 1 × 200 for box 3, and each box text is saved quoted
    // on its own CRLF line.
    Click("Command4");
    EXPECT_EQ(dir.Bytes("kudamono.txt"),
              "\"2\"\r\n\"\"\r\n\"\"\r\n\"1\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n440\r\n");
    EXPECT_EQ(changer.targets, std::vector{ScreenName::Form3});
    EXPECT_TRUE(services.CuesPlayed().empty());
}

TEST_F(CategoryScreenTest, BackSavesAndGoesToTheBudgetScreen) {
    Open();
    Type({{7, "1"}});
    // Box 7 costs 100, so one item gives subtotal 100.
    Click("Command1");
    EXPECT_EQ(ReadCartFile("kudamono.txt").subtotal, 100);
    EXPECT_EQ(changer.targets, std::vector{kBudgetScreen});
}

// One row per click on Command4; texts are (box index, text) pairs, and unlisted boxes stay empty.
struct QuantityCase {
    std::vector<std::pair<int, const char*>> texts;
    const char* message;    // empty when accepted
    std::int32_t subtotal;  // when accepted
};

class QuantityCheckTest : public CategoryScreenTest,
                          public ::testing::WithParamInterface<QuantityCase> {};

TEST_P(QuantityCheckTest, AcceptsOrRefusesAllEightBoxes) {
    const QuantityCase& row = GetParam();
    Open();
    for (const auto& [box, text] : row.texts) Box(box)->setText(QString::fromUtf8(text));
    const std::string before = dir.Bytes("kudamono.txt");
    Click("Command4");
    // A refusal must chime, leave the file byte for byte, stay on the screen and keep what the
    // pupil typed.
    if (*row.message != '\0') {
        EXPECT_EQ(Message(), QString::fromUtf8(row.message));
        EXPECT_EQ(services.CuesPlayed(), std::vector<std::string>{"Chimes2.wav"});
        EXPECT_EQ(dir.Bytes("kudamono.txt"), before) << "a refusal wrote the file";
        EXPECT_TRUE(changer.targets.empty());
        for (const auto& [box, text] : row.texts)
            EXPECT_EQ(Box(box)->text(), QString::fromUtf8(text));
    } else {
        // An acceptance saves each text as typed, not the number read from it, and moves exactly
        // once without a cue.
        const CartFile saved = ReadCartFile("kudamono.txt");
        EXPECT_EQ(saved.subtotal, row.subtotal);
        for (const auto& [box, text] : row.texts) EXPECT_EQ(saved.quantityTexts[box], text);
        EXPECT_EQ(changer.targets.size(), 1u);
        EXPECT_TRUE(services.CuesPlayed().empty());
    }
}

// When a fraction and a negative number are both present, the negative message wins, and -1.5 gets
// it too. Texts without a leading number count as 0. "3個" and " 2 " give 3 × 120 + 2 × 250 = 860,
// "2.0" and "1e2" are whole and give 240 + 25000 = 25240, "-0" is not below zero, and full-width
// digits count. Eight ones give 1160, the sum of all eight prices.
INSTANTIATE_TEST_SUITE_P(
    Rows, QuantityCheckTest,
    ::testing::Values(
        QuantityCase{{}, "", 0}, QuantityCase{{{0, "2.5"}}, "小数は不適です！", 0},
        QuantityCase{{{0, "2.5"}, {6, "-1"}}, "負の数は不適です！", 0},
        QuantityCase{{{2, "-1.5"}}, "負の数は不適です！", 0},
        QuantityCase{{{0, "abc"}, {1, "個"}, {2, "   "}}, "", 0},
        QuantityCase{{{0, "3個"}, {1, " 2 "}}, "", 3 * 120 + 2 * 250},
        QuantityCase{{{0, "2.0"}, {1, "1e2"}}, "", 2 * 120 + 100 * 250},
        QuantityCase{{{4, "-0"}}, "", 0},
        QuantityCase{{{0, "２"}, {7, "１０"}}, "", 2 * 120 + 10 * 100},
        QuantityCase{
            {{0, "1"}, {1, "1"}, {2, "1"}, {3, "1"}, {4, "1"}, {5, "1"}, {6, "1"}, {7, "1"}},
            "",
            1160}));

TEST_F(CategoryScreenTest, EditingAnyBoxClearsTheMessage) {
    Open();
    // Command1 checks the boxes too, so -1 puts up a message instead of leaving.
    Type({{0, "-1"}});
    Click("Command1");
    ASSERT_FALSE(Message().isEmpty());
    // The key press goes to box 5, not the box in error, and still clears the message.
    QTest::keyClick(Box(5), Qt::Key_1);
    EXPECT_TRUE(Message().isEmpty());
}

TEST_F(CategoryScreenTest, RegisterWithWrongQuantitiesAsksNothing) {
    Open();
    Type({{0, "0.5"}});
    // Command3 checks quantities before asking anything, so a refusal never reaches the question.
    Click("Command3");
    EXPECT_EQ(Message(), QStringLiteral("小数は不適です！"));
    EXPECT_EQ(services.CuesPlayed(), std::vector<std::string>{"Chimes2.wav"});
    EXPECT_TRUE(services.questions.empty());
}

TEST_F(CategoryScreenTest, RegisterAnsweredNoChangesNothing) {
    Open();
    Type({{1, "4"}});
    const std::string before = dir.Bytes("kudamono.txt");
    // answers scripts the reply to the next question; false declines.
    services.answers = {false};
    Click("Command3");
    // A cue file is opened and sounded before the question is asked.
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
    Click("Command3");
    // Saves 4 × 250 = 1000.
    EXPECT_EQ(ReadCartFile("kudamono.txt").subtotal, 1000);
    EXPECT_EQ(changer.targets, std::vector{kRegisterScreen});
}

TEST_F(CategoryScreenTest, ASubtotalBeyond32BitsStopsWithTheFileUnchanged) {
    Open();
    // 20000000 × 120 = 2,400,000,000 is above the int32 maximum 2,147,483,647, so computing the
    // subtotal fails and nothing is written.
    Type({{0, "20000000"}});
    const std::string before = dir.Bytes("kudamono.txt");
    Click("Command4");
    // The failure reaches services as a fatal failure instead of escaping from the click, and its
    // text mentions overflow.
    ASSERT_EQ(services.fatalFailures.size(), 1u);
    EXPECT_NE(services.fatalFailures[0].find("overflow"), std::string::npos);
    EXPECT_EQ(dir.Bytes("kudamono.txt"), before);
    EXPECT_TRUE(changer.targets.empty());
}

TEST_F(CategoryScreenTest, AMissingCartFileStopsTheProgram) {
    QFile::remove(QString::fromStdString(dir.Path("kudamono.txt")));
    // Built without Open, which would call Activate itself. The constructor does not read the
    // file; Activate does, and throws.
    screen = std::make_unique<CategoryScreen>(*GrocerShop().Category(ScreenName::Form1),
                                              GrocerShop().windowCaption, changer, services);
    EXPECT_THROW(screen->Activate(), StoreFailure);
}

TEST_F(CategoryScreenTest, PastedLineBreaksNeverReachTheFile) {
    Open();
    // insert acts like a paste. The box drops CR and LF, so a text can never break the
    // one-record-per-line cart file.
    Box(0)->insert(QStringLiteral("1\r\n2"));
    EXPECT_EQ(Box(0)->text(), QStringLiteral("12"));
    Click("Command4");
    EXPECT_EQ(ReadCartFile("kudamono.txt").quantityTexts[0], "12");
}

TEST_F(CategoryScreenTest, TheLastCategoryHasNoNextButton) {
    Open(ScreenName::Form6);
    EXPECT_FALSE(Button("Command4")->isVisible());
    EXPECT_TRUE(Button("Command1")->isVisible());
    EXPECT_TRUE(Button("Command3")->isVisible());
    // Each screen instance sets Command4's visibility for its own category, so opening Form1 again
    // shows it.
    Open(ScreenName::Form1);
    EXPECT_TRUE(Button("Command4")->isVisible());
}

TEST_F(CategoryScreenTest, EveryControlCanBeNamedByAScreenReader) {
    Open();
    for (QWidget* control : screen->findChildren<QWidget*>()) {
        // Falls back to a label's or push button's own text when no accessible name is set. Line
        // edits have no such text and need an accessible name.
        const QString name =
            control->accessibleName().isEmpty()
                ? (qobject_cast<QLabel*>(control) ? qobject_cast<QLabel*>(control)->text()
                   : qobject_cast<QPushButton*>(control)
                       ? qobject_cast<QPushButton*>(control)->text()
                       : QString())
                : control->accessibleName();
        if (control->objectName() == QStringLiteral("Label6")) continue;  // empty until a message
        if (control->objectName().isEmpty()) continue;                    // Qt's own parts
        EXPECT_FALSE(name.isEmpty()) << control->objectName().toStdString();
    }
    // Box 0's name is checked word for word, and its price 120 matches box 0's price in the
    // subtotal rows.
    EXPECT_EQ(Box(0)->accessibleName(),
              QStringLiteral("ドラゴンフルーツ（1個 120円）を買う数、単位は個"));
}

// Records the focused control's object name before each Tab press, so entry 0 is the initial focus
// and the list holds exactly steps names.
std::vector<QString> TabWalk(QWidget& window, int steps) {
    std::vector<QString> seen;
    // The window must be active for focusWidget and the key clicks to reach it; the wait fails the
    // test if it never becomes active.
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    for (int i = 0; i < steps; ++i) {
        QWidget* focus = QApplication::focusWidget();
        seen.push_back(focus != nullptr ? focus->objectName() : QStringLiteral("(none)"));
        // With no focus, the Tab goes to the window itself.
        QTest::keyClick(focus != nullptr ? focus : &window, Qt::Key_Tab);
    }
    return seen;
}

TEST_F(CategoryScreenTest, FocusOrdersAbAndC) {
    const auto names = [](std::initializer_list<const char*> list) {
        std::vector<QString> out;
        for (const char* n : list) out.push_back(QString::fromLatin1(n));
        return out;
    };
    Open(ScreenName::Form1);  // A
    // Form1 starts on Command3, walks boxes 0 to 7, then Command4 and Command1, and is back on
    // Command3 after 11 presses.
    EXPECT_EQ(TabWalk(*screen, 12),
              names({"Command3", "Text2(0)", "Text2(1)", "Text2(2)", "Text2(3)", "Text2(4)",
                     "Text2(5)", "Text2(6)", "Text2(7)", "Command4", "Command1", "Command3"}));
    Open(ScreenName::Form3);  // B
    // Form3 walks the boxes backwards, between Command4 and Command3.
    EXPECT_EQ(TabWalk(*screen, 12),
              names({"Command4", "Text2(7)", "Text2(6)", "Text2(5)", "Text2(4)", "Text2(3)",
                     "Text2(2)", "Text2(1)", "Text2(0)", "Command3", "Command1", "Command4"}));
    Open(ScreenName::Form6);  // C, without 次へ
    // Form6's cycle has ten controls, one fewer than Form1's, because it has no Command4.
    EXPECT_EQ(TabWalk(*screen, 11),
              names({"Command1", "Command3", "Text2(0)", "Text2(1)", "Text2(2)", "Text2(3)",
                     "Text2(4)", "Text2(5)", "Text2(6)", "Text2(7)", "Command1"}));
}

TEST_F(CategoryScreenTest, EnterPressesTheFocusedButtonOnly) {
    Open();
    Type({{0, "1"}});
    // Return inside a box must not trigger any button.
    QTest::keyClick(Box(0), Qt::Key_Return);
    EXPECT_TRUE(changer.targets.empty()) << "Enter in a box pressed a button";
    QTest::keyClick(Button("Command4"), Qt::Key_Return);
    QTest::qWait(200);  // the press is animated
    EXPECT_EQ(changer.targets, std::vector{ScreenName::Form3});
}

struct PlaceCase {
    ScreenName screen;
    const char* control;
    TwipsRect expected;
};

class CategoryLayoutTest : public ::testing::TestWithParam<PlaceCase> {};

// PlaceCategoryControls turns a category's layout into one rectangle per control name, in twips,
// as left, top, width and height.
TEST_P(CategoryLayoutTest, ShiftsAndChangesApplyToTheReference) {
    const PlaceCase& row = GetParam();
    const auto at = PlaceCategoryControls(GrocerShop().Category(row.screen)->layout);
    EXPECT_EQ(at.at(QString::fromLatin1(row.control)), row.expected) << row.control;
}

// Each row pins one control of one category to its exact twips rectangle.
INSTANTIATE_TEST_SUITE_P(
    Rows, CategoryLayoutTest,
    ::testing::Values(PlaceCase{ScreenName::Form1, "Image4(1)", {3600, 1800, 2895, 2385}},
                      PlaceCase{ScreenName::Form1, "Text2(7)", {11880, 8040, 615, 420}},
                      PlaceCase{ScreenName::Form7, "Text2(0)", {2160, 4200, 615, 420}},
                      PlaceCase{ScreenName::Form7, "Command1", {9840, 8520, 1335, 495}},
                      PlaceCase{ScreenName::Form7, "Label7", {1440, 360, 3135, 495}},
                      PlaceCase{ScreenName::Form7, "Label3", {4800, 120, 3495, 735}},
                      PlaceCase{ScreenName::Form5, "Text2(0)", {2040, 4320, 615, 420}},
                      PlaceCase{ScreenName::Form5, "Label2(0)", {3120, 8760, 2655, 375}},
                      PlaceCase{ScreenName::Form5, "Label4(4)", {240, 8040, 1695, 375}},
                      PlaceCase{ScreenName::Form4, "Label5(3)", {12360, 4320, 615, 375}},
                      PlaceCase{ScreenName::Form9, "Image4(5)", {3720, 5400, 2775, 2385}},
                      PlaceCase{ScreenName::Form8, "Label6", {8640, 480, 3255, 375}},
                      PlaceCase{ScreenName::Form8, "Label3", {4800, 120, 3615, 735}},
                      PlaceCase{ScreenName::Form3, "Command1", {9840, 8640, 1335, 495}},
                      PlaceCase{ScreenName::Form3, "Label2(1)", {5880, 8760, 735, 375}},
                      PlaceCase{ScreenName::Form3, "Label4(0)", {360, 4320, 1455, 375}},
                      PlaceCase{ScreenName::Form6, "Label5(7)", {12480, 8040, 615, 375}},
                      PlaceCase{ScreenName::Form6, "Label2(2)", {6600, 8760, 2655, 375}},
                      PlaceCase{ScreenName::Form5, "Command1", {9720, 8640, 1335, 495}},
                      PlaceCase{ScreenName::Form9, "Label3", {4920, 120, 3375, 735}}));

// 15 twips make one pixel, so Text2(0) at {2160, 4200, 615, 420} twips becomes 144, 280, 41, 28
// pixels.
TEST_F(CategoryScreenTest, ControlsSitAtTheirTwipsInPixels) {
    Open(ScreenName::Form7);
    EXPECT_EQ(screen->findChild<QWidget*>(QStringLiteral("Text2(0)"))->geometry(),
              QRect(144, 280, 41, 28));
    EXPECT_EQ(screen->geometry(), QRect(198, 64, 889, 623));
    EXPECT_EQ(screen->windowTitle(), QStringLiteral("お買い物ソフト「ミナトン」 for Windows"));
}

}  // namespace
}  // namespace minaton

namespace minaton {
namespace {

// Each stationer category must reuse the grocer layout of the same screen, except Label3's width.
// That width is 3495 on Form3 and Form4 and otherwise equals the grocer's.
TEST(StationeryLayout, MatchesTheFoodSectionButForTheTitle) {
    for (const CategoryConfig& category : StationerShop().categories) {
        const CategoryConfig* food = GrocerShop().Category(category.screen);
        ASSERT_NE(food, nullptr);
        auto stationery = PlaceCategoryControls(category.layout);
        auto reference = PlaceCategoryControls(food->layout);
        const bool wider =
            category.screen == ScreenName::Form3 || category.screen == ScreenName::Form4;
        EXPECT_EQ(stationery.at(QStringLiteral("Label3")).width,
                  wider ? 3495 : reference.at(QStringLiteral("Label3")).width);
        // Label3 is removed from both maps so the remaining controls compare as whole maps.
        stationery.erase(QStringLiteral("Label3"));
        reference.erase(QStringLiteral("Label3"));
        EXPECT_EQ(stationery, reference) << FormName(category.screen).toStdString();
        // Window position and focus order must match as well.
        EXPECT_EQ(category.windowLeft, food->windowLeft);
        EXPECT_EQ(category.windowTop, food->windowTop);
        EXPECT_EQ(category.focusOrder, food->focusOrder);
    }
}

}  // namespace
}  // namespace minaton
