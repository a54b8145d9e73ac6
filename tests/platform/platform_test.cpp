/*
 * Tests the platform layer: twip-to-pixel arithmetic, the screen font, work deferred to the first
 * drawing, the frameless screen window with its placement and scale, question boxes, failure
 * texts, starting sibling programs, and controls built from form tables. Most tests build their
 * own widgets on the stack and check them directly. Tests that show windows rely on the event loop
 * through QTest waits, so timing bounds appear in their expectations. The high-density test only
 * runs when the application's device pixel ratio is at least 2.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cmath>

#include "assets/program_icon.h"
#include "common/numbers.h"
#include "common/store.h"
#include "platform/controls.h"
#include "platform/desktop_services.h"
#include "platform/error_report.h"
#include "platform/fonts.h"
#include "platform/form.h"
#include "platform/program_main.h"
#include "platform/program_start.h"
#include "platform/screen_scale.h"
#include "platform/screen_window.h"
#include "tests/support/named_rows.h"
#include "tests/support/work_dir.h"

namespace minaton {
namespace {

// Fifteen twips make a pixel, rounded to nearest: 7/15 ≈ 0.47 gives 0, 8/15 ≈ 0.53 gives 1, and
// -120/15 gives -8 exactly.
TEST(Twips, FifteenMakeAPixel) {
    EXPECT_EQ(TwipsToPixels(13335), 889);
    EXPECT_EQ(TwipsToPixels(15), 1);
    EXPECT_EQ(TwipsToPixels(7), 0);
    EXPECT_EQ(TwipsToPixels(8), 1);
    EXPECT_EQ(TwipsToPixels(-120), -8);
    // Each field converts on its own: 2250/15 = 150, 960/15 = 64, 13335/15 = 889, 9345/15 = 623.
    EXPECT_EQ((TwipsRect{2250, 960, 13335, 9345}.ToPixels()), QRect(150, 64, 889, 623));
}

TEST(Fonts, TakeTheFirstInstalledGothicAtNinetySixDpi) {
    EXPECT_EQ(ScreenFontFamilies(),
              (QStringList{QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                           QStringLiteral("IPAPGothic")}));
    // 14.25 points at 96 dpi is 14.25 × 96 / 72 = 19 pixels, which the pixelSize check below
    // expects.
    const QFont font = ScreenFont(14.25, true);
    // This machine has the metric twin only (fonts-ipafont-gothic).
    EXPECT_EQ(font.family(), QStringLiteral("IPAPGothic"));
    // QFontInfo reports the family actually resolved on this machine, not just the one requested.
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("IPAPGothic"));
    EXPECT_EQ(font.pixelSize(), 19);
    EXPECT_TRUE(font.bold());
}

// Work held back for the first drawing runs once, right after it; when no window is drawn (one
// covered as it opened) it still runs, two seconds on.
TEST(AfterFirstDrawing, RunsOnceAfterTheFirstExposureOrTwoSecondsOnWithout) {
    int drawn = 0;
    QElapsedTimer clock;
    clock.start();
    // Registered before any window is shown, so the first exposure of the window below is what
    // should trigger it.
    AfterFirstDrawing([&] { ++drawn; });
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return drawn > 0; }, 1000));
    EXPECT_LT(clock.elapsed(), 1000);
    window.hide();
    QWidget another;
    another.show();
    // 2.5 seconds passes the two-second fallback, so a second run from either the new exposure or
    // the timer would show up.
    QTest::qWait(2500);
    EXPECT_EQ(drawn, 1) << "ran again at a later exposure or at its time";
    another.hide();

    int undrawn = 0;
    clock.restart();
    AfterFirstDrawing([&] { ++undrawn; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return undrawn > 0; }, 4000));
    // With nothing shown, only the fallback can fire; 1900 ms rather than 2000 allows for timer
    // slack.
    EXPECT_GE(clock.elapsed(), 1900);
    QTest::qWait(300);
    EXPECT_EQ(undrawn, 1);
}

TEST(ScreenWindow, DrawsItsOwnTitleBarWithNoControlBoxAndStaysOpen) {
    // The twips rectangle becomes 328, 264, 496, 233 in pixels (4920/15, 3960/15, 7440/15,
    // 3495/15), which is the client area, not the framed window.
    ScreenWindow window(QStringLiteral("caption"), {4920, 3960, 7440, 3495});
    window.show();
    EXPECT_EQ(window.ClientGeometry(), QRect(328, 264, 496, 233));
    // No frame from the window manager, whose buttons it could not all refuse.
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMinMaxButtonsHint);
    auto* titleBar = window.findChild<TitleBar*>();
    ASSERT_NE(titleBar, nullptr);
    // The client area starts on the pixel row just below the title bar, with no gap or overlap.
    EXPECT_EQ(titleBar->geometry().bottom() + 1, window.ClientArea()->geometry().top());
    EXPECT_EQ(titleBar->findChildren<QWidget*>().size(), 0) << "a button on the title bar";

    // close() returns false because the window refuses the close event, and it stays visible.
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    // Minimised, by a key of the window manager or its menu: back at once.
    window.setWindowState(Qt::WindowMinimized);
    // QTRY_VERIFY polls, since restoring from minimised happens through later events rather than
    // inside setWindowState.
    QTRY_VERIFY(!window.isMinimized());
    EXPECT_TRUE(window.isVisible());
}

struct PlaceCase {
    const char* name;
    QRect client;
    QRect available;
    QPoint windowAt;  // the whole window's top-left
};

class WindowPlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(WindowPlace, KeepsItsPlaceWhenItFitsAndIsMovedJustIntoTheScreenWhenNot) {
    const PlaceCase& c = GetParam();
    // PlaceWithin takes the client rectangle and returns the whole framed window, so the expected
    // top-left sits kSide and kTop away from the client's.
    const QRect window = ScreenWindow::PlaceWithin(c.client, c.available);
    EXPECT_EQ(window.topLeft(), c.windowAt);
    EXPECT_EQ(window.size(), ScreenWindow::WindowSizeFor(c.client.size()));
}

// Windows of 889 x 623 (a category screen) and the title bar and border around them.
constexpr int kTop = ScreenWindow::kBorder + TitleBar::kHeight;
// The rows written with a literal 149 agree with "150 - kSide" only while the border is one pixel.
constexpr int kSide = ScreenWindow::kBorder;
// Worked row: a client at x 198 with width 889 plus two borders overruns 1024, so the window is
// pulled left to 1024 - 889 - 2 × kSide. A window larger than the screen goes to the screen's
// top-left. An empty available rectangle keeps the client's place.
INSTANTIATE_TEST_SUITE_P(
    Screens, WindowPlace,
    ::testing::Values(
        PlaceCase{"fits", {150, 64, 889, 623}, {0, 0, 1280, 1024}, {150 - kSide, 64 - kTop}},
        PlaceCase{"past the right edge",
                  {198, 64, 889, 623},
                  {0, 0, 1024, 768},
                  {1024 - 889 - 2 * kSide, 64 - kTop}},
        PlaceCase{"below a panel at the top", {150, 10, 889, 623}, {0, 40, 1280, 984}, {149, 40}},
        PlaceCase{"past the bottom",
                  {150, 300, 889, 623},
                  {0, 0, 1280, 768},
                  {149, 768 - 623 - kTop - kSide}},
        PlaceCase{"larger than the screen", {150, 64, 889, 623}, {0, 0, 800, 600}, {0, 0}},
        PlaceCase{"no screen known", {150, 64, 889, 623}, {}, {149, 64 - kTop}}),
    testing::RowName());

struct ScaleCase {
    const char* name;
    std::vector<QSize> windows;  // at scale 1
    QSize available;             // in the screen's pixels
    double current;
    double fitting;
};

class ScreenScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScreenScale, IsTheDesktopsUnlessTheWindowsWouldNotFit) {
    const ScaleCase& c = GetParam();
    // Worked row: the launcher window 668 × 438 at 2.0 is 876 tall, over 768, but at 1.75 it is
    // 766.5 tall and fits 1366 × 768, so 1.75 is chosen. At 1.5 on 1200 × 900 it is 1002 × 657, so
    // the desktop's own scale stays.
    EXPECT_DOUBLE_EQ(FittingScale(c.windows, c.available, c.current), c.fitting);
}

// A shop's category window and budget window, the launcher's instructions window, each with its
// title bar and border.
const QSize kCategory(891, 655);
// Each of these sizes includes the title bar and border around the client area.
const QSize kBudget(499, 296);
const QSize kGuide(668, 438);
INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenScale,
    ::testing::Values(
        ScaleCase{"fits at the desktops scale", {kCategory, kBudget}, {1920, 1400}, 2.0, 2.0},
        ScaleCase{"a shop on a wide low screen", {kBudget, kCategory}, {1366, 768}, 2.0, 1.0},
        ScaleCase{"the launcher on a wide low screen", {kGuide}, {1366, 768}, 2.0, 1.75},
        ScaleCase{"a large screen at three", {kCategory}, {2560, 1440}, 3.0, 2.0},
        ScaleCase{"a fraction of the desktops", {kGuide}, {1200, 900}, 1.5, 1.5},
        ScaleCase{"never below one", {kCategory}, {800, 600}, 2.0, 1.0},
        ScaleCase{"too small even at one", {kCategory}, {800, 600}, 1.0, 1.0},
        ScaleCase{"no screen known", {kCategory}, {}, 2.0, 2.0}),
    testing::RowName());

TEST(QuestionBox, HasNoIconYesByDefaultAndJapaneseButtons) {
    const auto box = MakeQuestionBox(nullptr, QStringLiteral("ミナトン"),
                                     QStringLiteral("お支払いです。いいですか？"));
    EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("ミナトン"));
    EXPECT_EQ(box->text(), QStringLiteral("お支払いです。いいですか？"));
    // Yes is the default button, so pressing Enter answers yes.
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Yes));
    EXPECT_TRUE(box->button(QMessageBox::Yes)->text().startsWith(QStringLiteral("はい")));
    EXPECT_TRUE(box->button(QMessageBox::No)->text().startsWith(QStringLiteral("いいえ")));
    // The buttons carry no icons, only the text checked above.
    EXPECT_TRUE(box->button(QMessageBox::Yes)->icon().isNull());
}

// The questions a pupil answers are in large type with buttons large enough to hit.
TEST(QuestionBox, ReadsInLargeTypeWithLargeButtons) {
    const auto box = MakeQuestionBox(nullptr, QStringLiteral("ミナトン"),
                                     QStringLiteral("お支払いです。いいですか？"));
    box->show();
    // Fonts and button sizes are only final once the box is laid out and exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    const QLabel* text = nullptr;
    for (const QLabel* label : box->findChildren<QLabel*>()) {
        // The text label is found by matching its text, since the box holds other labels as well.
        if (label->text() == box->text()) text = label;
    }
    ASSERT_NE(text, nullptr);
    EXPECT_GE(QFontInfo(text->font()).pixelSize(), 18) << "below 14 points";
    for (QAbstractButton* button : box->buttons()) {
        EXPECT_GE(button->height(), 44) << button->text().toStdString();
        EXPECT_GE(QFontInfo(button->font()).pixelSize(), 18) << button->text().toStdString();
    }
    box->hide();
}

TEST(FailureMessage, NamesTheFileOrTheValue) {
    // Each failure kind puts the file name or the offending value into the message text.
    EXPECT_TRUE(FailureMessage(StoreFailure(StoreFailure::Kind::Missing, "kudamono.txt"))
                    .contains(QStringLiteral("「kudamono.txt」が見つかりません")));
    EXPECT_TRUE(FailureMessage(StoreFailure(StoreFailure::Kind::Unwritable, "yosan.txt"))
                    .contains(QStringLiteral("「yosan.txt」に書き込めません")));
    EXPECT_TRUE(
        FailureMessage(ArithmeticOverflow("2400000000")).contains(QStringLiteral("2400000000")));
    EXPECT_TRUE(FailureMessage(ProgramStartFailure(QStringLiteral("grocer.exe")))
                    .contains(QStringLiteral("grocer.exe")));
}

TEST(ProgramStart, ANameMeansTheProgramBesideTheLauncher) {
    // The .exe suffix is dropped case-insensitively, and the name is joined to the launcher's own
    // directory.
    EXPECT_EQ(ProgramPathFor(QStringLiteral("grocer.exe"), QStringLiteral("/opt/app")),
              QStringLiteral("/opt/app/grocer"));
    EXPECT_EQ(ProgramPathFor(QStringLiteral("diner.EXE"), QStringLiteral("/opt/app")),
              QStringLiteral("/opt/app/diner"));
    for (const char* bad :
         {"", ".exe", "../grocer.exe", "/bin/sh", "sub/grocer.exe", "..", "a\\b.exe"}) {
        EXPECT_THROW(ProgramPathFor(QString::fromLatin1(bad), QStringLiteral("/opt/app")),
                     ProgramStartFailure)
            << bad;
    }
}

TEST(ProgramStart, AMissingProgramIsAFailure) {
    // The temp directory holds no such program, so starting it throws instead of returning
    // quietly.
    EXPECT_THROW(StartProgramBeside(QStringLiteral("no-such-program.exe"), QDir::tempPath()),
                 ProgramStartFailure);
}

// Builds one control on `parent` from a form of its own.
template <typename Control>
Control* BuildOne(QWidget& parent, const ControlRow& row) {
    // A form holding just this one row is built; the result map is keyed by the control's full
    // name, and qobject_cast gives null if the built type differs.
    const BuiltControls built = BuildControls(&parent, FormTable{.controls = {row}});
    return qobject_cast<Control*>(built.at(row.name.Full()));
}

TEST(TypingBox, TakesAnyTextButLineBreaks) {
    QWidget parent;
    auto* box = BuildOne<minaton::TypingBox>(
        parent, Box("Text1", {0, 0, 615, 420}, 14.25, QStringLiteral("数")));
    EXPECT_EQ(box->objectName(), QStringLiteral("Text1"));
    EXPECT_EQ(box->accessibleName(), QStringLiteral("数"));
    // Carriage returns and newlines are dropped from inserted text, while tabs and other
    // characters are kept.
    box->insert(QStringLiteral("1\n0\r0"));
    EXPECT_EQ(box->text(), QStringLiteral("100"));
    box->insert(QStringLiteral(" 個,あ\t"));
    EXPECT_EQ(box->text(), QStringLiteral("100 個,あ\t"));
    box->SetInputEnabled(false);
    // Disabled, the box takes the button colour as its background.
    EXPECT_EQ(box->palette().color(QPalette::Disabled, QPalette::Base),
              box->palette().color(QPalette::Button));
    // Disabled, the text keeps the contrast of enabled text (4.5:1 at the least).
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            // This is the standard relative-luminance formula, and the ratio below is the matching
            // contrast ratio.
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double text = luminance(box->palette().color(QPalette::Disabled, QPalette::Text));
    const double base = luminance(box->palette().color(QPalette::Disabled, QPalette::Base));
    EXPECT_GE((std::max(text, base) + 0.05) / (std::min(text, base) + 0.05), 4.5);
    box->SetInputEnabled(true);
    EXPECT_EQ(box->palette().color(QPalette::Active, QPalette::Base), QColor(Qt::white));
}

// What the file cannot hold never enters a box, whether typed or pasted; the rest stays.
TEST(TypingBox, LeavesOutWhatTheFileCannotHold) {
    QWidget parent;
    auto* box = BuildOne<minaton::TypingBox>(
        parent, Box("Text1", {0, 0, 615, 420}, 14.25, QStringLiteral("数")));
    // Each pasted row passes through the box's filter and then through the cart file, which must
    // return the text unchanged.
    const struct {
        const char* name;
        QString pasted;
        QString kept;
    } rows[] = {
        {"emoji", QStringLiteral("2🍎個"), QStringLiteral("2個")},
        {"zero-width space and joiner", QStringLiteral("1\u200b0\u200d0"), QStringLiteral("100")},
        {"direction marks", QStringLiteral("\u200e3\u202e"), QStringLiteral("3")},
        {"line separator", QStringLiteral("4\u20285"), QStringLiteral("45")},
        {"combining accent", QStringLiteral("e\u0301５"), QStringLiteral("e５")},
        {"what the file holds", QStringLiteral("ﾊﾟｯｸ 1個 ①Ⅱ ～"), QStringLiteral("ﾊﾟｯｸ 1個 ①Ⅱ ～")},
        {"the wave dash in the file's form", QStringLiteral("1〜2"), QStringLiteral("1～2")},
    };
    for (const auto& row : rows) {
        box->clear();
        box->insert(row.pasted);
        EXPECT_EQ(box->text(), row.kept) << row.name;
        const CartFile cart{.quantityTexts = {box->text().toStdString()}};
        // WorkDir gives each row its own working directory, so the relative file name lands there.
        testing::WorkDir dir;
        WriteCartFile("kudamono.txt", cart);
        EXPECT_EQ(QString::fromStdString(ReadCartFile("kudamono.txt").quantityTexts[0]),
                  box->text())
            << row.name << ": the file gave back another text";
    }
    QTest::keyClicks(box, QStringLiteral("7"));
    box->setCursorPosition(0);
    // The emoji is filtered out and only the 8 is inserted at the cursor, which therefore ends at
    // 1 rather than 3.
    box->insert(QStringLiteral("🍎8"));
    EXPECT_EQ(box->cursorPosition(), 1);
    // A screen reader's edit sets the text whole, past the validator.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
    ASSERT_NE(accessible->editableTextInterface(), nullptr);
    // Replacing the whole text through the accessibility interface bypasses the validator, yet the
    // same characters are still removed.
    accessible->editableTextInterface()->replaceText(0, static_cast<int>(box->text().size()),
                                                     QStringLiteral("3\u200b🍎個"));
    EXPECT_EQ(box->text(), QStringLiteral("3個"));
}

TEST(TypingBox, TakesLongTextsThatAFullCartStillHolds) {
    QWidget parent;
    auto* box = BuildOne<minaton::TypingBox>(
        parent, Box("Text1", {0, 0, 615, 420}, 14.25, QStringLiteral("数")));
    box->insert(QString(40000, u'あ'));
    EXPECT_EQ(box->text().size(), 40000) << "a long paste was cut";
    // The text never grows past kMaxTypedCharacters, even though it already held 40000 before this
    // insert.
    box->insert(QString(kMaxTypedCharacters, u'あ'));
    EXPECT_EQ(box->text().size(), kMaxTypedCharacters);
    testing::WorkDir dir;
    CartFile cart;
    // Every quantity field holds the longest accepted text, and the subtotal is the smallest
    // 32-bit int, so the file must hold both extremes and read them back equal.
    cart.quantityTexts.fill(box->text().toStdString());
    cart.subtotal = -2147483647 - 1;
    WriteCartFile("kudamono.txt", cart);
    EXPECT_EQ(ReadCartFile("kudamono.txt"), cart);
}

TEST(ScreenButton, EnterAndSpacePressIt) {
    QWidget parent;
    auto* button = BuildOne<ScreenButton>(
        parent, Button("Command1", {0, 0, 1335, 495}, QStringLiteral("戻る"), 15.75));
    parent.show();
    QSignalSpy clicks(button, &QPushButton::clicked);
    // Return presses the button at once, not only when the key is released.
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 1) << "Enter pressed it only later";
    // A held Enter repeats its key; the button is pressed once.
    QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(button, &repeated);
    EXPECT_EQ(clicks.count(), 1) << "a held Enter pressed it again";
    QTest::keyClick(button, Qt::Key_Enter);
    QTest::keyClick(button, Qt::Key_Space);
    // Enter on the keypad and Space bring the count to three.
    EXPECT_EQ(clicks.count(), 3);
    // Not a default button, so Enter pressed elsewhere in a dialog does not trigger it.
    EXPECT_FALSE(button->isDefault());
    EXPECT_FALSE(button->autoDefault());
}

FormTable SmallForm() {
    // Label4 is a two-element control array, indices 0 and 1; the others are single controls.
    return {.name = QStringLiteral("Form9"),
            .controls = {Label({"Label4", 0}, {360, 4320, 1455, 375}, QStringLiteral("a"), {}),
                         Label({"Label4", 1}, {3600, 4320, 1455, 375}, QStringLiteral("b"), {}),
                         Label("Label3", {4920, 240, 3375, 735}, QStringLiteral("c"), {}),
                         Button("Command1", {9960, 8640, 1335, 495}, QStringLiteral("d"), 9)}};
}

TEST(FormPatches, ShiftEveryControlThenPlaceNamedOnesOrWholeArrays) {
    FormTable form = SmallForm();
    ApplyPatches(form,
                 {Shift(-120, -120), Place("Label4", {}, 1695), Place("Label3", 4800, 3495),
                  Retext("Command1", QStringLiteral("戻る")), At({"Label4", 1}, {1, 2, 3, 4})});
    // Left 360 shifts to 240 and top 4320 to 4200; the empty left argument keeps that shifted left
    // while the width becomes 1695.
    EXPECT_EQ(form.Control(QStringLiteral("Label4(0)")).at, (TwipsRect{240, 4200, 1695, 375}));
    EXPECT_EQ(form.Control(QStringLiteral("Label4(1)")).at, (TwipsRect{1, 2, 3, 4}));
    // A placed control's top still follows the shift.
    EXPECT_EQ(form.Control(QStringLiteral("Label3")).at, (TwipsRect{4800, 120, 3495, 735}));
    EXPECT_EQ(form.Control(QStringLiteral("Command1")).at, (TwipsRect{9840, 8520, 1335, 495}));
    EXPECT_EQ(form.Control(QStringLiteral("Command1")).text, QStringLiteral("戻る"));
}

TEST(FormPatches, ARenamedControlKeepsItsNameInTheCodeAndTakesTheNewOneInTheWindow) {
    FormTable form = SmallForm();
    // Rename changes only the widget's object name; the built map keeps the original key, as the
    // lookups below show.
    ApplyPatches(form, {Rename("Label3", QStringLiteral("Label30"))});
    QWidget window;
    window.resize(889, 623);
    const BuiltControls built = BuildControls(&window, form);
    EXPECT_EQ(built.at(QStringLiteral("Label3"))->objectName(), QStringLiteral("Label30"));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("Label30")),
              built.at(QStringLiteral("Label3")));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("Label3")), nullptr);
}

TEST(FormPatches, APatchForAControlTheFormLacksIsAMistake) {
    FormTable form = SmallForm();
    // An unknown control name throws instead of being ignored.
    EXPECT_THROW(ApplyPatches(form, {Place("Label44", 0)}), std::logic_error);
    // "Label4" names the array, not every name that starts alike.
    EXPECT_THROW(ApplyPatches(form, {Place("Label", 0)}), std::logic_error);
    // Control() needs an index for an array, so the bare array name is not found.
    EXPECT_THROW(form.Control(QStringLiteral("Label4")), std::logic_error);
}

TEST(FormBuilder, FocusesTheFirstVisibleControlOfTheOrderAndTabsInOrder) {
    FormTable form = SmallForm();
    form.controls.push_back(Button("Command4", {11520, 8640, 1335, 495}, QStringLiteral("e"), 9));
    form.controls.push_back(Box("Text1", {0, 0, 615, 420}, 12, QStringLiteral("f")));
    // The first entry of the focus order is hidden, so focus must skip it.
    form.Control(QStringLiteral("Command4")).visible = false;
    form.focusOrder = {QStringLiteral("Command4"), QStringLiteral("Text1"),
                       QStringLiteral("Command1")};
    QWidget window;
    window.resize(889, 623);
    const BuiltControls built = BuildControls(&window, form);
    window.show();
    // Focus only settles once the window is active, so the test waits for that before checking.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_FALSE(built.at(QStringLiteral("Command4"))->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), built.at(QStringLiteral("Text1")));
    // Tab follows focusOrder from Text1 to Command1.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), built.at(QStringLiteral("Command1")));
}

}  // namespace
}  // namespace minaton

namespace minaton {
namespace {

TEST(Pictures, DecodeByTheirOwnFormat) {
    // A JPEG drawing and the PNG icon decode with their format given, at any density.
    const QPixmap crest = LoadPicture(QStringLiteral(":/minaton/pictures/crest.jpg"));
    ASSERT_FALSE(crest.isNull());
    EXPECT_EQ(crest.deviceIndependentSize().toSize(), QSize(42, 41));
    const QIcon icon = ProgramIcon();
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {48, 48}, {64, 64}}));
    for (const QSize& size : icon.availableSizes()) {
        const QImage image = icon.pixmap(size, 1.0).toImage();
        ASSERT_EQ(image.size(), size);
        // The centre pixel of each size must be non-transparent, so no size comes out blank.
        EXPECT_GT(qAlpha(image.pixel(size.width() / 2, size.height() / 2)), 0) << size.width();
    }
}

// Runs on a screen of twice the density (see the test command); skipped elsewhere.
TEST(HighDensity, PicturesUseTheirSharpTwinsAtTheSameLayoutSize) {
    // The device pixel ratio is set from outside through QT_SCALE_FACTOR; without it the test is
    // skipped.
    if (qGuiApp->devicePixelRatio() < 2.0) GTEST_SKIP() << "needs QT_SCALE_FACTOR=2";
    const QPixmap crest = LoadPicture(QStringLiteral(":/minaton/pictures/crest.jpg"));
    EXPECT_EQ(crest.devicePixelRatio(), 2.0);
    // At ratio 2 the pixmap holds twice the pixels (84 × 82) while keeping the 42 × 41 layout
    // size.
    EXPECT_EQ(crest.size(), QSize(84, 82));
    EXPECT_EQ(crest.deviceIndependentSize().toSize(), QSize(42, 41));
    QWidget parent;
    auto* picture =
        BuildOne<QLabel>(parent, NaturalPicture("Image3", {240, 8520, 630, 615},
                                                QStringLiteral(":/minaton/pictures/crest.jpg"),
                                                QStringLiteral("crest")));
    // The twips rectangle converts to 16, 568, 42, 41, and the label keeps that layout size at
    // double density.
    EXPECT_EQ(picture->geometry(), QRect(16, 568, 42, 41));
}

}  // namespace
}  // namespace minaton
