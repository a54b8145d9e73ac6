/*
 * Drives the Launcher and its title, guide and pupil-tile screens through FakeServices, which
 * records player commands, started programs, questions asked and whether the program ended, inside
 * a WorkDir holding the cart and budget files. LauncherTest's SetUp fills every cart of both
 * families and writes two budgets, so the title's opening step can be seen emptying each cart
 * while leaving the budgets alone. Its helpers wait for both the music and the m01 entry being
 * enabled again before anything is checked. ClassLauncherTest builds a launcher over a sample
 * class, so its first screen is the pupil tiles. It clears the pupil variables that choosing a
 * pupil sets.
 */
#include "lobby/launcher.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QExposeEvent>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include "assets/mark_pictures.h"
#include "common/store.h"
#include "lobby/forms/guide_form.h"
#include "lobby/forms/title_form.h"
#include "lobby/guide_screen.h"
#include "lobby/pupil_tiles.h"
#include "lobby/title_screen.h"
#include "record/store/trip_recorder.h"
#include "shops/registry.h"
#include "tests/support/driving.h"
#include "tests/support/fake_services.h"
#include "tests/support/sample_class.h"
#include "tests/support/work_dir.h"

namespace minaton {
namespace {

using testing::FakeServices;
using testing::WorkDir;

// The whole command sequence the opening step sends to the player, in order. Tests compare the
// recorded commands with it entire, so an added or reordered command fails them, and
// WaitForOpeningStep uses its size as the count to wait for.
const std::vector<std::string> kMusic{"Stop", "Close", "FileName=smusic.mid", "Open", "Play"};

class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Carts full of an earlier trip, and budgets that must survive.
        CartFile full;
        // A quantity and a subtotal of 360 make each cart differ from the empty form
        // ExpectEveryCartEmpty expects, so a cart the opening skips shows up there.
        full.quantityTexts[0] = "3";
        full.subtotal = 360;
        for (int family : {1, 2}) {
            // Both families are filled, the same two that ExpectEveryCartEmpty checks.
            for (const char* file : CartFamily::Family(family).cartFiles) WriteCartFile(file, full);
        }
        // Budgets are later compared byte for byte, CRLF included, so the opening must leave them
        // untouched rather than rewrite them.
        dir.Put("yosan.txt", "1000\r\n");
        dir.Put("yosan2.txt", "500\r\n");
    }
    // Runs the deletions queued by deleteLater, so a test can see which windows are still alive
    // afterwards.
    void Shutdown() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // The title screen is drawn before its opening step runs; these wait for the step.
    void OpenTitle() {
        launcher.GoToScreen(kTitleScreen);
        WaitForOpeningStep();
    }
    // Until the music has started and the menu can start a shop again: every cart is empty.
    void WaitForOpeningStep() {
        // qWaitFor keeps the event loop running, which lets the deferred step get drawn and run.
        // Both conditions are needed: the music goes out before the carts are emptied, and m01 is
        // only enabled again after the last cart.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return services.playerCommands.size() >= kMusic.size() &&
                   Entry(QStringLiteral("m01"))->isEnabled();
        }));
    }
    // qobject_cast gives null when another kind of screen is current; the tests use this to tell
    // which screen is showing.
    TitleScreen* Title() { return qobject_cast<TitleScreen*>(launcher.CurrentScreen()); }
    GuideScreen* Guide() { return qobject_cast<GuideScreen*>(launcher.CurrentScreen()); }
    QPushButton* Button(const QString& name) {
        return testing::ButtonOf(*launcher.CurrentScreen(), name);
    }
    // Looks up on whichever screen is current, so it follows the launcher across screen changes.
    QAction* Entry(const QString& name) {
        return launcher.CurrentScreen()->findChild<QAction*>(name);
    }
    void ExpectEveryCartEmpty() {
        // An emptied cart: eight quoted empty texts, then a zero subtotal, each ending in CRLF.
        // Comparing raw bytes also checks the quoting and the line endings.
        const std::string empty =
            "\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n0\r\n";
        for (int family : {1, 2}) {
            for (const char* file : CartFamily::Family(family).cartFiles) {
                EXPECT_EQ(dir.Bytes(file), empty) << file;
            }
        }
        EXPECT_EQ(dir.Bytes("yosan.txt"), "1000\r\n");
        EXPECT_EQ(dir.Bytes("yosan2.txt"), "500\r\n");
    }

    // Members are built in declaration order, so the folder and the fakes exist before the
    // launcher is constructed from services.
    WorkDir dir;
    FakeServices services;
    Launcher launcher{services};
};

TEST_F(LauncherTest, OpeningPlaysTheMusicAndEmptiesAllEighteenCarts) {
    OpenTitle();
    ASSERT_NE(Title(), nullptr);
    EXPECT_EQ(services.playerCommands, kMusic);
    ExpectEveryCartEmpty();
    // On its first button as it reads, never on a picture.
    EXPECT_EQ(Title()->focusWidget()->objectName(), title_controls::kGuide);
}

TEST_F(LauncherTest, ASilencedLauncherNamesTheClassesSchoolAndStillEmptiesTheCarts) {
    // Passing false gives a launcher that sends no player commands, as checked below. The name
    // passed in ends up in Label2.
    Launcher silent{services, QStringLiteral("さくら特別支援学校"), false};
    silent.GoToScreen(kTitleScreen);
    // No music to wait for: the last cart emptied and the menu back on tell the step is done.
    const char* last = CartFamily::Family(2).cartFiles.back();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return dir.Bytes(last).starts_with("\"\"\r\n") &&
               silent.CurrentScreen()->findChild<QAction*>(QStringLiteral("m01"))->isEnabled();
    }));
    // Without music nothing reaches the player at all, not even Stop or Close.
    EXPECT_TRUE(services.playerCommands.empty());
    ExpectEveryCartEmpty();
    EXPECT_EQ(silent.CurrentScreen()->findChild<QLabel*>(QStringLiteral("Label2"))->text(),
              QStringLiteral("さくら特別支援学校"));
}

TEST_F(LauncherTest, TheOpeningStepWaitsForTheFirstDrawingAndRunsOnce) {
    launcher.GoToScreen(kTitleScreen);
    EXPECT_TRUE(services.playerCommands.empty());  // not drawn yet: no music, carts untouched
    // The 360 written by SetUp is still there, so nothing touched the carts before the window was
    // exposed.
    EXPECT_EQ(ReadCartFile("kudamono.txt").subtotal, 360);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Title()));
    WaitForOpeningStep();
    ExpectEveryCartEmpty();

    // The focus coming back and the window drawn again are no opening.
    services.playerCommands.clear();
    // A cart filled after the opening. If refocus or re-exposure ran the step again, this 980
    // would go back to 0.
    CartFile left;
    left.subtotal = 980;
    WriteCartFile("oniku.txt", left);
    QApplication::setActiveWindow(Title());
    // A synthetic expose sent straight to the QWindow, standing in for a redraw.
    QExposeEvent exposure(QRegion(Title()->rect()));
    QCoreApplication::sendEvent(Title()->windowHandle(), &exposure);
    // A fixed wait, so only a second run that starts within 50 ms would be caught.
    QTest::qWait(50);
    EXPECT_TRUE(services.playerCommands.empty());
    EXPECT_EQ(ReadCartFile("oniku.txt").subtotal, 980);
}

// The window answers between the carts: the opening step gives the event loop back after a few
// files, and the menu starts no shop until the last cart is empty.
TEST_F(LauncherTest, TheCartsAreEmptiedAFewAtATimeBeforeAnyShopCanStart) {
    testing::RecordingChanger changer;
    // The title is built directly on a recording changer and the fakes, with no launcher around
    // it.
    TitleScreen title(changer, services);  // never shown, so it opens only when told here
    QAction* foodSection = title.findChild<QAction*>(QStringLiteral("m01"));
    // Activate runs the opening step directly. On return the music has gone out and kudamono.txt
    // is empty, while cake2.txt still holds 360, so the step returned before finishing.
    title.Activate();
    EXPECT_EQ(services.playerCommands, kMusic) << "the music first";
    EXPECT_EQ(ReadCartFile("kudamono.txt").subtotal, 0);
    EXPECT_EQ(ReadCartFile("cake2.txt").subtotal, 360) << "every cart emptied in one step";
    // Triggered while carts are still full, m01 must start nothing.
    foodSection->trigger();
    EXPECT_TRUE(services.startedPrograms.empty()) << "a shop started before the carts were empty";
    ASSERT_TRUE(QTest::qWaitFor([&] { return foodSection->isEnabled(); }));
    ExpectEveryCartEmpty();
    // Now that the step has finished, one trigger starts exactly one program.
    foodSection->trigger();
    EXPECT_EQ(services.startedPrograms.size(), 1u);
}

TEST_F(LauncherTest, TheMenuStopsTheMusicAndStartsEachShop) {
    OpenTitle();
    // Each row gives an entry's object name, its visible caption and the program it must start.
    // m01 comes twice to show a shop can be started again.
    const struct {
        const char* entry;
        const char* caption;
        const char* program;
    } rows[] = {{"m01", "食品売り場", "grocer.exe"},
                {"m02", "文房具売り場", "stationer.exe"},
                {"m101", "フードコート", "diner.exe"},
                {"m01", "食品売り場", "grocer.exe"}};
    std::vector<QString> expected;
    for (const auto& row : rows) {
        // Cleared per row, so each trigger is shown to send only Stop.
        services.playerCommands.clear();
        QAction* entry = Entry(QString::fromLatin1(row.entry));
        ASSERT_NE(entry, nullptr) << row.entry;
        EXPECT_EQ(entry->text(), QString::fromUtf8(row.caption));
        entry->trigger();
        EXPECT_EQ(services.playerCommands, std::vector<std::string>{"Stop"});
        expected.push_back(QString::fromLatin1(row.program));
    }
    EXPECT_EQ(services.startedPrograms, expected);  // twice the food section: two copies
    EXPECT_NE(Title(), nullptr);
    EXPECT_TRUE(services.fatalFailures.empty());
}

TEST_F(LauncherTest, ExitAsksAndEndsOnlyOnYesFromTheButtonOrTheMenu) {
    OpenTitle();
    for (const bool fromMenu : {false, true}) {
        services.playerCommands.clear();
        // The fake answers No to the question, so the title must stay visible and the program must
        // not end.
        services.answers = {false};
        if (fromMenu) {
            Entry(title_controls::kExitEntry)->trigger();
        } else {
            QTest::mouseClick(Button(title_controls::kExit), Qt::LeftButton);
        }
        // Asking plays the exit sound, and no Stop is sent first.
        EXPECT_EQ(services.playerCommands,
                  (std::vector<std::string>{"Close", "FileName=endpinpon.wav", "Open", "Play"}));
        EXPECT_FALSE(services.ended);
        EXPECT_TRUE(Title()->isVisible());
    }
    // One question per route, two in all; the wording is checked on the first.
    ASSERT_EQ(services.questions.size(), 2u);
    EXPECT_EQ(services.questions[0].title, QStringLiteral("「ミナトン」for Windows"));
    EXPECT_EQ(services.questions[0].text, QStringLiteral("終わります。いいですか？"));
    // Only a Yes ends the program.
    services.answers = {true};
    Entry(title_controls::kExitEntry)->trigger();
    EXPECT_TRUE(services.ended);
}

TEST_F(LauncherTest, TheInstructionsRoundTripRestartsTheMusicAndEmptiesTheCartsAgain) {
    OpenTitle();
    services.playerCommands.clear();
    QTest::mouseClick(Button(title_controls::kGuide), Qt::LeftButton);
    ASSERT_NE(Guide(), nullptr);
    // Opening the guide sends nothing to the player; only the return to the title restarts the
    // music.
    EXPECT_TRUE(services.playerCommands.empty());
    EXPECT_EQ(Guide()->focusWidget()->objectName(), guide_controls::kBack);
    CartFile left;
    left.subtotal = 980;
    WriteCartFile("oniku.txt", left);  // a shop left something meanwhile
    QTest::mouseClick(Button(guide_controls::kBack), Qt::LeftButton);
    ASSERT_NE(Title(), nullptr);
    WaitForOpeningStep();
    EXPECT_EQ(services.playerCommands, kMusic);
    ExpectEveryCartEmpty();
    // Once queued deletions have run, the title now current must still be a top-level widget, so
    // the round trip did not queue it for deletion.
    Shutdown();
    EXPECT_EQ(QApplication::topLevelWidgets().count(Title()), 1);
}

// The only way into a shop: large type, entries large enough to hit.
TEST_F(LauncherTest, TheMenuIsInLargeTypeWithLargeEntries) {
    launcher.GoToScreen(kTitleScreen);
    // The menu is found by its object name m without being shown.
    auto* menu = launcher.CurrentScreen()->findChild<QMenu*>(QStringLiteral("m"));
    ASSERT_NE(menu, nullptr);
    // sizeHint forces the layout, so actionGeometry reports real sizes.
    menu->sizeHint();  // lays the entries out
    for (QAction* entry : menu->actions()) {
        // Separators are skipped; only entries that can be hit need the 44-pixel height.
        if (entry->isSeparator()) continue;
        EXPECT_GE(menu->actionGeometry(entry).height(), 44) << entry->text().toStdString();
    }
    // QFontInfo reports the font actually matched, not the one asked for.
    EXPECT_GE(QFontInfo(menu->font()).pixelSize(), 18) << "below 14 points";
}

TEST_F(LauncherTest, TheInstructionsShowElevenLinesWithTheirIndices) {
    launcher.GoToScreen(kGuideScreen);
    // Label1 indices listed top to bottom. Each must sit strictly lower than the one before, so
    // the on-screen order differs from numeric order, for example 9 comes right after 0.
    const int readingOrder[] = {0, 9, 1, 2, 3, 10, 4, 5, 8, 7, 6};
    int lastTop = -1;
    for (int index : readingOrder) {
        auto* line = Guide()->findChild<QLabel*>(QStringLiteral("Label1(%1)").arg(index));
        ASSERT_NE(line, nullptr) << index;
        EXPECT_GT(line->y(), lastTop) << index;
        lastTop = line->y();
    }
    // Label1(9) starts with the ideographic space U+3000 and Label1(3) does not.
    EXPECT_TRUE(
        Guide()->findChild<QLabel*>(QStringLiteral("Label1(9)"))->text().startsWith(u'\u3000'));
    EXPECT_FALSE(
        Guide()->findChild<QLabel*>(QStringLiteral("Label1(3)"))->text().startsWith(u'\u3000'));
}

TEST_F(LauncherTest, TitleFocusGoesBetweenItsButtonsAndF10OpensTheMenu) {
    launcher.GoToScreen(kTitleScreen);
    // The window must be active for focusWidget and the key clicks to reach it.
    QApplication::setActiveWindow(Title());
    ASSERT_TRUE(QTest::qWaitForWindowActive(Title()));
    std::vector<QString> seen;
    // Three Tabs record Guide, Exit, then Guide again: focus wraps after the two buttons.
    for (int i = 0; i < 3; ++i) {
        QWidget* focus = QApplication::focusWidget();
        seen.push_back(focus->objectName());
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    // The pictures are no Tab stops.
    const std::vector<QString> expected{title_controls::kGuide, title_controls::kExit,
                                        title_controls::kGuide};
    EXPECT_EQ(seen, expected);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    auto* menu = Title()->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    // Polls for up to 2000 ms, since the menu may appear a little after the key.
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 2000))
        << "F10 did not open the menu";
    // Hidden so the popup does not stay open into later tests.
    menu->hide();
}

}  // namespace
}  // namespace minaton

namespace minaton {
namespace {

class ClassLauncherTest : public ::testing::Test {
protected:
    // Choosing a pupil sets these in the process environment; left set, they would change what
    // PupilFromLauncher returns in later tests.
    void TearDown() override {
        qunsetenv(kPupilIdVariable);
        qunsetenv(kPupilNameVariable);
    }
    std::vector<PupilTile*> Tiles() {
        // In the order they were made: the list's.
        const QList<PupilTile*> found = launcher.CurrentScreen()->findChildren<PupilTile*>();
        // findChildren returns children in creation order, which is the class list's order.
        return {found.begin(), found.end()};
    }
    QAction* Entry(const QString& name) {
        return launcher.CurrentScreen()->findChild<QAction*>(name);
    }

    testing::WorkDir dir;
    testing::FakeServices services;
    const std::vector<ClassPupil> pupils = testing::SampleClass();
    // With a class list the launcher starts on the pupil tiles (Form3), not on the title.
    Launcher launcher{services, kSchoolName, true, pupils};
};

// Each mark is made once for all who have it, each photo for its pupil, and every picture is
// the one a pupil saw before the pictures were shared: the mark or photo, scaled to the tile.
TEST(TilePictures, EachPupilGetsTheirOwnPictureAsBeforeWithEachMarkMadeOnce) {
    // A 300 by 200 photo is wider than tall, so it is scaled with its aspect kept to fit 88
    // square: 200×88/300 gives 58 rows. At ratio 2 the box is 176 square and 200×176/300 gives
    // 117.
    QImage red(300, 200, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray photo;
    QBuffer buffer(&photo);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    const auto pupil = [](const QString& mark, const QByteArray& photo = {}) {
        ClassPupil made;
        made.mark = mark;
        made.photo = photo;
        return made;
    };
    // Pupils 0 and 2 share the dog mark, pupil 3 has a real photo, pupil 4's photo bytes do not
    // read, and pupil 5's mark is unknown.
    const std::vector<ClassPupil> pupils{pupil("dog"),
                                         pupil("cat"),
                                         pupil("dog"),
                                         pupil("dog", photo),
                                         pupil("cat", "not a picture"),
                                         pupil("nothing")};
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        const std::vector<TilePicture> pictures = TilePictures(pupils, ratio);
        ASSERT_EQ(pictures.size(), pupils.size());
        for (std::size_t i = 0; i < pupils.size(); ++i) {
            SCOPED_TRACE(i);
            bool photo = false;
            // The reference is each pupil's own PupilPicture, scaled on its own to the 88-pixel
            // tile times the ratio.
            const QImage before =
                PupilPicture(pupils[i].photo, pupils[i].mark, &photo)
                    .scaled(QSize(88, 88) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                    .toImage();
            EXPECT_EQ(pictures[i].photo, photo);
            // Both are converted to ARGB32 so a format difference alone does not fail the
            // comparison.
            EXPECT_EQ(pictures[i].image.convertToFormat(QImage::Format_ARGB32),
                      before.convertToFormat(QImage::Format_ARGB32));
        }
        EXPECT_TRUE(pictures[3].photo);
        EXPECT_EQ(pictures[3].image.size(), ratio == 1.0 ? QSize(88, 58) : QSize(176, 117));
        EXPECT_EQ(pictures[3].image.pixelColor(10, 10), QColor(Qt::red));
        EXPECT_EQ(pictures[0].image.size(), QSize(88, 88) * ratio);
        EXPECT_NE(pictures[0].image, pictures[1].image);
        // Equal cacheKey means one shared QImage, not merely equal pixels.
        EXPECT_EQ(pictures[0].image.cacheKey(), pictures[2].image.cacheKey()) << "made twice";
        // A photo that does not read falls back to the pupil's mark.
        EXPECT_EQ(pictures[1].image, pictures[4].image) << "a photo that does not read";
        EXPECT_TRUE(pictures[5].image.isNull());
    }
}

TEST_F(ClassLauncherTest, EachPupilHasALargeNamedTileReachedByTabAndArrows) {
    launcher.Start();
    ScreenWindow* screen = launcher.CurrentScreen();
    ASSERT_EQ(screen->objectName(), QStringLiteral("Form3"));
    screen->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen->windowHandle()));
    const std::vector<PupilTile*> tiles = Tiles();
    ASSERT_EQ(tiles.size(), 4u);
    // The accessible name joins name, reading and mark; the fourth pupil has no reading, so that
    // part is left out.
    EXPECT_EQ(tiles[0]->accessibleName(), QStringLiteral("山田 太郎、やまだ たろう、しるし いぬ"));
    EXPECT_EQ(tiles[3]->accessibleName(), QStringLiteral("田中 さくら、しるし たいよう"));
    for (PupilTile* tile : tiles) {
        EXPECT_GE(tile->width(), 96);
        EXPECT_GE(tile->height(), 96);
        EXPECT_TRUE(tile->focusPolicy() & Qt::TabFocus);
    }
    EXPECT_EQ(screen->focusWidget(), tiles[0]) << "the screen opens on the first tile";
    // Four tiles: three a row. Right goes on into the next row, Down keeps the column, and
    // nothing moves off the tiles.
    const struct {
        Qt::Key key;
        int to;
    } steps[] = {{Qt::Key_Right, 1}, {Qt::Key_Right, 2}, {Qt::Key_Right, 3}, {Qt::Key_Down, 3},
                 {Qt::Key_Up, 0},    {Qt::Key_Left, 0},  {Qt::Key_Tab, 1},   {Qt::Key_Down, 1}};
    for (const auto& step : steps) {
        QTest::keyClick(screen->focusWidget(), step.key);
        EXPECT_EQ(screen->focusWidget(), tiles[step.to]) << step.key;
    }
}

TEST_F(ClassLauncherTest, AChosenPupilIsOnTheTitleAndInEveryShopUntilAnotherTakesOver) {
    launcher.Start();
    launcher.CurrentScreen()->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(launcher.CurrentScreen()->windowHandle()));
    // Right moves to the second tile, and Return chooses its pupil, the one named below.
    QTest::keyClick(Tiles()[0], Qt::Key_Right);
    QTest::keyClick(Tiles()[1], Qt::Key_Return);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return qobject_cast<TitleScreen*>(launcher.CurrentScreen()); }));
    ScreenWindow* title = launcher.CurrentScreen();
    EXPECT_EQ(title->findChild<QLabel*>(title_controls::kPupilName)->text(),
              QStringLiteral("鈴木 花子"));
    EXPECT_EQ(title->findChild<QLabel*>(title_controls::kPupilMark)->accessibleName(),
              QStringLiteral("しるし：ねこ"));
    // The chosen pupil's id goes into the environment. PupilFromLauncher reads it and returns the
    // given fallback name when it is unset, as after the change below.
    EXPECT_EQ(qEnvironmentVariable(kPupilIdVariable), QStringLiteral("s-2"));
    EXPECT_EQ(PupilFromLauncher(QStringLiteral("pc")).name, QStringLiteral("鈴木 花子"));
    // No control of the title sits where the pupil's corner is.
    const QRect corner =
        title->findChild<QLabel*>(title_controls::kPupilMark)
            ->geometry()
            .united(title->findChild<QLabel*>(title_controls::kPupilName)->geometry());
    // Only named siblings of the name label are checked. Shape1 and the pupil controls themselves
    // may overlap the corner.
    for (QWidget* control : title->findChildren<QWidget*>(Qt::FindChildrenRecursively)) {
        if (control->objectName().isEmpty() ||
            control->parentWidget() !=
                title->findChild<QLabel*>(title_controls::kPupilName)->parentWidget()) {
            continue;
        }
        if (control->objectName() == QLatin1String("Shape1") ||
            control->objectName().startsWith(QStringLiteral("Pupil"))) {
            continue;
        }
        EXPECT_FALSE(control->geometry().intersects(corner)) << control->objectName().toStdString();
    }
    // Changing pupil returns to the tiles and clears the pupil id.
    Entry(title_controls::kChangePupilEntry)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Tiles().empty(); }));
    EXPECT_TRUE(qEnvironmentVariable(kPupilIdVariable).isEmpty());
    EXPECT_EQ(PupilFromLauncher(QStringLiteral("pc")).name, QStringLiteral("pc"));
}

TEST_F(ClassLauncherTest, WithoutAClassListTheTitleIsAsItWas) {
    Launcher plain{services};
    plain.Start();
    ScreenWindow* title = plain.CurrentScreen();
    EXPECT_EQ(title->objectName(), QStringLiteral("Form1"));
    EXPECT_EQ(title->findChild<QAction*>(title_controls::kChangePupilEntry), nullptr);
    EXPECT_EQ(title->findChild<QLabel*>(title_controls::kPupilName), nullptr);
    // The title table without a class list has 10 controls and 5 menu entries.
    const FormTable form = TitleForm(kSchoolName);
    EXPECT_EQ(form.controls.size(), 10u);
    EXPECT_EQ(form.menu->entries.size(), 5u);
}

}  // namespace
}  // namespace minaton
