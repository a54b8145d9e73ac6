// The teacher's PIN as the real dialogs and files keep it: the length of a new PIN, the growing
// wait after wrong tries that leaves the window working, the administrator's settings, a PIN
// line deleted by hand, and files for the account alone.
#include "teacher/dialogs/pin_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <ostream>
#include <vector>

#include "record/files/record_problems.h"
#include "record/settings/class_settings.h"
#include "teacher/desk/pin.h"
#include "teacher/teacher_window.h"
#include "tests/support/fake_teacher_services.h"
#include "tests/support/work_dir.h"

// Failures show the sentences, not their bytes.
static void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }

namespace minaton {
namespace {

using testing::WorkDir;

// Matches on the accessible name, not the object name. With no match it records a non-fatal gtest
// failure and returns null.
QLineEdit* Box(QWidget& dialog, const QString& name) {
    for (auto* box : dialog.findChildren<QLineEdit*>()) {
        if (box->accessibleName() == name) return box;
    }
    ADD_FAILURE() << "no box " << name.toStdString();
    return nullptr;
}

// The whole button text must equal `text` exactly, and the first match in findChildren order wins.
QPushButton* ButtonOf(QWidget& window, const QString& text) {
    for (auto* button : window.findChildren<QPushButton*>()) {
        if (button->text() == text) return button;
    }
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

// Every sentence the window shows, one after another.
QString Shown(QWidget& window) {
    // Joins the text of every QLabel in findChildren order with newlines. A contains() check can
    // then match a sentence held in any one label, but not one split across two labels.
    QStringList texts;
    for (auto* label : window.findChildren<QLabel*>()) texts << label->text();
    return texts.join(QLatin1Char('\n'));
}

// Only a label with the dynamic property "minatonMessageLine" set counts. With no such label the
// result is an empty QString, which the wait tests read as "no message yet".
QString MessageOf(QWidget& dialog) {
    for (auto* label : dialog.findChildren<QLabel*>()) {
        if (label->property("minatonMessageLine").toBool()) return label->text();
    }
    return {};
}

// Fills the PIN box, and the confirmation box too when `twice` is set, then clicks the open
// button. The outcome may show later, so callers poll for it with qWaitFor.
void Open(PinDialog& dialog, const QString& pin, bool twice = false) {
    Box(dialog, QStringLiteral("暗証番号"))->setText(pin);
    if (twice) Box(dialog, QStringLiteral("もう一度"))->setText(pin);
    ButtonOf(dialog, QStringLiteral("開く"))->click();
}

// Returns false if either the PIN field or the open button is disabled, which is how a running
// wait shows in the dialog.
bool BoxOpen(PinDialog& dialog) {
    return Box(dialog, QStringLiteral("暗証番号"))->isEnabled() &&
           ButtonOf(dialog, QStringLiteral("開く"))->isEnabled();
}

// Acts on each PIN dialog that opens modally, in turn; one more than expected is refused.
class DialogSteps {
public:
    // The 20 ms timer starts here, so a DialogSteps must exist before the call that opens the
    // modal dialog. Look only runs inside that dialog's nested event loop.
    explicit DialogSteps(std::vector<std::function<void(PinDialog&)>> steps)
        : steps_(std::move(steps)) {
        // The lambda captures `this`. look_ is a member, so the timer and its connection end with
        // the object.
        QObject::connect(&look_, &QTimer::timeout, [this] { Look(); });
        look_.start(20);
    }
    // Counts only the steps that ran. A refused extra dialog leaves the count unchanged, so
    // comparing it with the number of steps also catches a dialog that never opened.
    std::size_t Taken() const { return next_; }

private:
    void Look() {
        // Only the active modal widget is checked, and only when it is a PinDialog. Any other
        // modal window is ignored.
        auto* dialog = qobject_cast<PinDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        // current_ is a QPointer, so it turns null when its dialog is destroyed. A later dialog at
        // the same address is then still taken as new.
        if (dialog == current_) {
            // A dialog that stays after its step would hold the test for good.
            if (since_.elapsed() < 15000) return;
            // After 15000 ms on since_, the dialog is rejected. Its modal loop ends and the test
            // fails instead of hanging.
            ADD_FAILURE() << "the PIN dialog stayed: " << Shown(*dialog).toStdString();
            dialog->reject();
            return;
        }
        // Recorded before the step runs, so timer ticks while the step's effects play out see the
        // same dialog and just wait.
        current_ = dialog;
        since_.start();
        // Here next_ equal to steps_.size() means every step has been used.
        if (next_ == steps_.size()) {
            ADD_FAILURE() << "a PIN dialog more than expected: " << Shown(*dialog).toStdString();
            dialog->reject();
            return;
        }
        // next_ is advanced before the step runs, so Taken already includes a step that is still
        // in progress.
        steps_[next_++](*dialog);
    }

    std::vector<std::function<void(PinDialog&)>> steps_;
    std::size_t next_ = 0;
    QPointer<PinDialog> current_;
    QElapsedTimer since_;
    QTimer look_;
};

// The settings of the working directory, with an administrator's folder of the test's own.
struct Folders {
    // Members are built in this order: the working directory, then the administrator's temporary
    // folder, then the paths.
    WorkDir dir;
    QTemporaryDir etc;
    SettingsFiles files;

    // Only files.system is set here; every other path keeps the value SettingsFiles gives it.
    Folders() { files.system = etc.filePath(QStringLiteral("teacher-settings.ini")); }

    void PutSystem(const QByteArray& bytes) const {
        QFile file(files.system);
        // An ASSERT inside a void helper ends only this helper, not the test that called it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A user's file whose PIN is `pin`, written as the teacher's program writes it.
    void SaveUserPin(const QString& pin) const {
        ClassSettings settings;
        settings.files = files;
        settings.pupil = QStringLiteral("はなこ");
        settings.pinHash = HashPin(pin);
        ASSERT_TRUE(SaveClassSettings(settings));
    }
    int Mode(const QString& name) const {
        struct stat info {};
        // lstat does not follow a symlink. An absent file gives -1. The 07777 mask keeps the
        // permission bits plus the setuid, setgid and sticky bits, so a file written 0600 compares
        // equal to 0600.
        if (::lstat(dir.Path(name.toStdString()).c_str(), &info) != 0) return -1;
        return static_cast<int>(info.st_mode & 07777);
    }
};

// The five kana take 15 bytes in UTF-8 yet are refused, while five kana and a digit are taken. The
// length is therefore counted in characters, not bytes.
TEST(TeacherPin, ANewPinHasSixCharactersOrMore) {
    WorkDir dir;
    PinDialog dialog(PinDialog::New{});
    dialog.show();
    for (const QString& tooShort :
         {QString(), QStringLiteral("12345"), QStringLiteral("あいうえお")}) {
        Open(dialog, tooShort, true);
        EXPECT_EQ(MessageOf(dialog), QStringLiteral("6 文字以上にしてください。"))
            << tooShort.toStdString();
        EXPECT_TRUE(dialog.isVisible());
    }
    Open(dialog, QStringLiteral("あいうえお1"), true);
    // The dialog may accept after the click returns, so its result is polled for up to 5 s.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.result() == QDialog::Accepted; }, 5000));
    EXPECT_TRUE(PinMatches(QStringLiteral("あいうえお1"), dialog.Hash()));
}

// AskForPin opens two dialogs in turn. The first takes the old four-character PIN, and the second
// makes the teacher choose a new one at once.
TEST(TeacherPin, AnOldShortPinStillOpensAndANewOneIsChosenRightAfter) {
    Folders folders;
    folders.SaveUserPin(QStringLiteral("2468"));
    ClassSettings settings = LoadClassSettings(folders.files);
    DialogSteps steps({
        [](PinDialog& known) { Open(known, QStringLiteral("2468")); },
        [](PinDialog& fresh) {
            EXPECT_TRUE(Shown(fresh).contains(
                QStringLiteral("いまの暗証番号は 6 文字より短いので、新しい暗証番号にかえます。")))
                << Shown(fresh).toStdString();
            Open(fresh, QStringLiteral("135790"), true);
        },
    });
    EXPECT_TRUE(AskForPin(settings));
    EXPECT_EQ(steps.Taken(), 2u);
    // Reloaded from disk: the saved hash matches the new PIN, and the old PIN no longer opens
    // anything.
    const QString kept = LoadClassSettings(folders.files).pinHash;
    EXPECT_TRUE(PinMatches(QStringLiteral("135790"), kept));
    EXPECT_FALSE(PinMatches(QStringLiteral("2468"), kept));
}

// The wait is real time: 1 s, then 2 s, then 4 s.
TEST(PinWait, WrongTriesCloseTheBoxLongerEachTimeWhileTheWindowKeepsWorking) {
    WorkDir dir;
    PinDialog dialog(PinDialog::Known{HashPin(QStringLiteral("246813")), kPinStateFile});
    dialog.show();
    QElapsedTimer clock;
    clock.start();
    int beats = 0;
    qint64 lastBeat = 0;
    qint64 longestGap = 0;
    // A beat every 10 ms records the longest gap between beats. A PIN check or wait that blocked
    // the event loop would show up as a gap.
    QTimer heartbeat;
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        ++beats;
        longestGap = std::max(longestGap, clock.elapsed() - lastBeat);
        lastBeat = clock.elapsed();
    });
    heartbeat.start(10);

    qint64 previousWait = 0;
    for (const int seconds : {1, 2}) {
        Open(dialog, QStringLiteral("999999"));
        // Beats are counted from the press. At least two must pass before the message appears, so
        // the check ran while the event loop kept turning.
        const int beatsAtPress = beats;
        const QString waiting =
            QStringLiteral("暗証番号がちがいます。あと %1 秒待ってください。").arg(seconds);
        ASSERT_TRUE(QTest::qWaitFor([&] { return MessageOf(dialog) == waiting; }, 5000))
            << MessageOf(dialog).toStdString();
        EXPECT_GE(beats - beatsAtPress, 2) << "the window stood still while the PIN was checked";
        EXPECT_FALSE(BoxOpen(dialog));
        const qint64 waitStarted = clock.elapsed();
        const int beatsAtWait = beats;
        // The allowance is the wait itself plus 3 s, so a slow machine still passes.
        ASSERT_TRUE(QTest::qWaitFor([&] { return BoxOpen(dialog); }, seconds * 1000 + 3000));
        const qint64 waited = clock.elapsed() - waitStarted;
        // A 100 ms margin under the nominal wait allows for timer granularity.
        EXPECT_GE(waited, seconds * 1000 - 100);
        EXPECT_GT(waited, previousWait);
        previousWait = waited;
        // At 10 ms a beat, a 1 s wait gives about 100 beats. Asking for only 20 per second allows
        // for a slow machine but still fails if the loop stood still.
        EXPECT_GE(beats - beatsAtWait, seconds * 20) << "the window stood still in the wait";
        EXPECT_EQ(MessageOf(dialog), QStringLiteral("もう一度入れられます。"));
    }
    // The third wrong try in a row gives the 4 s wait: 1, 2, then 4.
    Open(dialog, QStringLiteral("999999"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return MessageOf(dialog) ==
                   QStringLiteral("暗証番号がちがいます。あと 4 秒待ってください。");
        },
        5000))
        << MessageOf(dialog).toStdString();
    EXPECT_FALSE(BoxOpen(dialog));
    // The countdown moves on the line.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // About a second later, the same line must show 3 seconds left.
            return MessageOf(dialog) ==
                   QStringLiteral("暗証番号がちがいます。あと 3 秒待ってください。");
        },
        2500));
    EXPECT_LT(longestGap, 500) << "a timer waited " << longestGap << " ms";
    // All three wrong tries are kept in the state file.
    EXPECT_EQ(LoadPinState(kPinStateFile).wrongTries, 3);
}

TEST(PinWait, TheWrongTriesOutliveTheDialogUntilTheRightPin) {
    WorkDir dir;
    const PinDialog::Known known{HashPin(QStringLiteral("246813")), kPinStateFile};
    {
        // The inner scope destroys this dialog while its 1 s wait is still running.
        PinDialog first(known);
        first.show();
        Open(first, QStringLiteral("999999"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !MessageOf(first).isEmpty(); }, 5000));
    }  // closed in the middle of its wait, as when the program is ended

    PinDialog second(known);
    second.show();
    // The new dialog opens closed, with the wording used at start-up and the one second left over
    // from the first dialog.
    EXPECT_FALSE(BoxOpen(second)) << "a new start ended the wait";
    EXPECT_EQ(MessageOf(second),
              QStringLiteral("暗証番号のまちがいが続きました。あと 1 秒待ってください。"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return BoxOpen(second); }, 3000));
    // This wrong try waits 2 s, so the count went on from 1 to 2 rather than starting again.
    Open(second, QStringLiteral("999998"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return MessageOf(second) ==
                   QStringLiteral("暗証番号がちがいます。あと 2 秒待ってください。");
        },
        5000))
        << "the second dialog began counting again: " << MessageOf(second).toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return BoxOpen(second); }, 5000));
    Open(second, QStringLiteral("246813"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.result() == QDialog::Accepted; }, 5000));
    // The right PIN resets the stored count to 0.
    EXPECT_EQ(LoadPinState(kPinStateFile).wrongTries, 0);
}

TEST(PinWait, ANewStartWaitsWhatIsLeftAndASetBackClockShortensNothing) {
    const QString hash = HashPin(QStringLiteral("246813"));
    const struct {
        const char* what;
        int tries;
        qint64 msAgo;   // since the last wrong try
        QString shown;  // empty: the box is open
    } cases[] = {
        {"3 tries, the last a second ago", 3, 1000,
         QStringLiteral("暗証番号のまちがいが続きました。あと 3 秒待ってください。")},
        {"3 tries, the clock set back an hour", 3, -3600 * 1000,
         QStringLiteral("暗証番号のまちがいが続きました。あと 4 秒待ってください。")},
        {"7 tries, the last 50 seconds ago", 7, 50 * 1000,
         QStringLiteral("暗証番号のまちがいが続きました。あと 10 秒待ってください。")},
        {"3 tries, the last an hour ago", 3, 3600 * 1000, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WorkDir dir;
        // A negative msAgo puts the last wrong try an hour in the future, as when the clock is set
        // back. For 3 tries (a 4 s wait) a second ago leaves 3 s. A set-back clock gives the full
        // 4 s, never more or less. For 7 tries (60 s), 50 s ago leaves 10 s.
        const qint64 last = QDateTime::currentMSecsSinceEpoch() - c.msAgo;
        ASSERT_TRUE(SavePinState({true, c.tries, last}, kPinStateFile));
        PinDialog dialog(PinDialog::Known{hash, kPinStateFile});
        dialog.show();
        EXPECT_EQ(BoxOpen(dialog), c.shown.isEmpty());
        EXPECT_EQ(MessageOf(dialog), c.shown);
        // Only the open-box case goes on. Its stored count of 3 is kept, so the next wrong try is
        // the fourth.
        if (!c.shown.isEmpty()) continue;
        // Not a fresh count: the fourth wrong try in a row waits 8 s.
        Open(dialog, QStringLiteral("999999"));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return MessageOf(dialog) ==
                       QStringLiteral("暗証番号がちがいます。あと 8 秒待ってください。");
            },
            5000))
            << MessageOf(dialog).toStdString();
    }
}

TEST(PinWait, GrowsByDoublingToAMinute) {
    // Each wrong try after the first doubles the wait: 3 gives 4 s and 6 gives 32 s. Seven would
    // give 64 s but is capped at 60. Zero and negative counts give no wait.
    const std::pair<int, int> waits[] = {{0, 0},  {1, 1},  {2, 2},     {3, 4}, {6, 32},
                                         {7, 60}, {8, 60}, {1000, 60}, {-1, 0}};
    for (const auto& [tries, seconds] : waits) {
        EXPECT_EQ(WaitAfterWrongTries(tries).count(), seconds) << tries;
    }
}

TEST(AdministratorsSettings, WinForWhatTheyHoldAndNoPinIsWrittenToTheUsersFile) {
    Folders folders;
    // The user's file holds the pupil, school, music and a PIN. The administrator's file holds
    // only the school, music and a different PIN.
    folders.dir.Put("teacher-settings.ini",
                    "[class]\npupil=たろう\nschool=さくら特別支援学校\nmusic=true\n"
                    "[teacher]\npin=" +
                        HashPin(QStringLiteral("111111")).toStdString() + "\n");
    const QString systemHash = HashPin(QStringLiteral("864200"));
    folders.PutSystem("[class]\nschool=みなと市立特別支援学校\nmusic=false\n[teacher]\npin=" +
                      systemHash.toUtf8() + "\n");

    // The merge works key by key. Keys the administrator's file holds win and are marked in
    // `held`, while the pupil still comes from the user's file.
    ClassSettings settings = LoadClassSettings(folders.files);
    EXPECT_EQ(settings.Pupil(), QStringLiteral("たろう"));
    EXPECT_EQ(settings.School(), QStringLiteral("みなと市立特別支援学校"));
    EXPECT_FALSE(settings.music);
    EXPECT_EQ(settings.pinHash, systemHash) << "the user's own PIN would open the program";
    EXPECT_TRUE(settings.held.pin && settings.held.school && settings.held.music);
    EXPECT_FALSE(settings.held.pupil || settings.held.server);

    // No PIN in the user's file at all: the administrator's is asked for, none is chosen.
    folders.dir.Put("teacher-settings.ini", "[class]\npupil=たろう\n");
    settings = LoadClassSettings(folders.files);
    // Only one dialog is expected. With the administrator's hash loaded, the teacher is asked for
    // it and never to choose a PIN.
    DialogSteps steps({[](PinDialog& known) {
        EXPECT_TRUE(Shown(known).contains(QStringLiteral("先生の暗証番号を入れてください。")));
        Open(known, QStringLiteral("864200"));
    }});
    ASSERT_TRUE(AskForPin(settings));
    EXPECT_EQ(steps.Taken(), 1u);

    testing::FakeTeacherServices services;
    // Settings held by the administrator show as disabled fields, while the pupil's field stays
    // editable.
    TeacherWindow window(settings, services);
    window.show();
    EXPECT_TRUE(Shown(window).contains(QStringLiteral("灰色の欄は、管理者が決めた設定です")));
    EXPECT_TRUE(Shown(window).contains(QStringLiteral("暗証番号も管理者が決めています。")));
    EXPECT_FALSE(ButtonOf(window, QStringLiteral("暗証番号を変える"))->isEnabled());
    EXPECT_FALSE(Box(window, QStringLiteral("学校名"))->isEnabled());
    EXPECT_FALSE(window.findChild<QCheckBox*>()->isEnabled());
    QLineEdit* pupil = Box(window, QStringLiteral("この計算機で学習する児童生徒"));
    ASSERT_TRUE(pupil->isEnabled());
    pupil->setText(QStringLiteral("じろう"));
    ButtonOf(window, QStringLiteral("設定を保存する"))->click();

    // The saved user file holds the new pupil but no "pin" anywhere and not the administrator's
    // school, so held values are never copied into it.
    const QString written = QString::fromStdString(folders.dir.Bytes("teacher-settings.ini"));
    EXPECT_TRUE(written.contains(QStringLiteral("pupil=じろう"))) << written.toStdString();
    EXPECT_FALSE(written.contains(QStringLiteral("pin"))) << written.toStdString();
    EXPECT_FALSE(written.contains(QStringLiteral("みなと市立"))) << written.toStdString();
    EXPECT_FALSE(LoadPinState(folders.files.PinStateFile()).pinWasSet);
    const ClassSettings again = LoadClassSettings(folders.files);
    EXPECT_EQ(again.Pupil(), QStringLiteral("じろう"));
    // Reloading still gives the administrator's hash, not an empty one.
    EXPECT_EQ(again.pinHash, systemHash);
}

TEST(UsersSettings, APinDeletedByHandIsToldAndKeptBeforeANewOneIsChosen) {
    const QString lineGone = QStringLiteral(
        "設定のファイル（teacher-settings.ini）から、先生の暗証番号の行が消されていました。");
    const QString fileGone = QStringLiteral(
        "先生の設定のファイル（teacher-settings.ini）が、暗証番号といっしょに消されていました。");
    const struct {
        const char* what;
        bool dropLine;
        bool dropStateFile;
        bool dropSettingsFile;
        QString told;
    } cases[] = {
        {"the PIN line", true, false, false, lineGone},
        {"the PIN line and the state file beside it", true, true, false, lineGone},
        {"the whole settings file", false, false, true, fileGone},
        {"nothing: a first start", false, false, false, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Folders folders;
        // A PIN is saved first in every case except the first start. The removal then differs from
        // case to case.
        if (!c.told.isEmpty() || c.dropSettingsFile) folders.SaveUserPin(QStringLiteral("246813"));
        if (c.dropLine) {
            QString kept;
            // Keeps every line except those starting with "pin=", adding a newline back to each
            // kept line.
            for (const QString& line :
                 QString::fromStdString(folders.dir.Bytes("teacher-settings.ini")).split('\n')) {
                if (!line.startsWith(QStringLiteral("pin="))) kept += line + QLatin1Char('\n');
            }
            folders.dir.Put("teacher-settings.ini", kept.toStdString());
        }
        if (c.dropStateFile) QFile::remove(kPinStateFile);
        if (c.dropSettingsFile) QFile::remove(kSettingsFile);

        ClassSettings settings = LoadClassSettings(folders.files);
        // The loaded hash is empty in all four cases, so a new PIN must be chosen. What differs is
        // only whether the removal is told.
        ASSERT_TRUE(settings.pinHash.isEmpty());
        DialogSteps steps({[&](PinDialog& fresh) {
            EXPECT_EQ(Shown(fresh).contains(QStringLiteral("消されていました")), !c.told.isEmpty())
                << Shown(fresh).toStdString();
            if (!c.told.isEmpty()) {
                EXPECT_TRUE(Shown(fresh).contains(c.told));
            }
            // Kept already, whoever chooses the PIN now.
            const QStringList problems = RecentRecordProblems(folders.files.ProblemsFile());
            if (c.told.isEmpty()) {
                EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
            } else {
                ASSERT_EQ(problems.size(), 1);
                EXPECT_TRUE(problems[0].endsWith(c.told)) << problems[0].toStdString();
            }
            Open(fresh, QStringLiteral("975310"), true);
        }});
        ASSERT_TRUE(AskForPin(settings));
        EXPECT_EQ(steps.Taken(), 1u);
        const ClassSettings after = LoadClassSettings(folders.files);
        EXPECT_TRUE(PinMatches(QStringLiteral("975310"), after.pinHash));
        // After the new PIN is chosen, the reloaded settings report kNo.
        EXPECT_EQ(WhatBecameOfThePin(after), PinRemoved::kNo);
    }
}

TEST(UsersSettings, AreWrittenForTheAccountAlone) {
    Folders folders;
    folders.dir.Put("teacher-settings.ini", "[class]\npupil=はなこ\n");
    // Starting from a readable 0644 file shows that saving narrows an existing file to 0600, not
    // only that new files are created that way.
    ASSERT_EQ(::chmod(folders.dir.Path("teacher-settings.ini").c_str(), 0644), 0);
    ClassSettings settings = LoadClassSettings(folders.files);
    settings.pinHash = HashPin(QStringLiteral("246813"));
    ASSERT_TRUE(SaveClassSettings(settings));
    EXPECT_EQ(folders.Mode(kSettingsFile), 0600);
    EXPECT_EQ(folders.Mode(kPinStateFile), 0600);
    EXPECT_EQ(LoadClassSettings(folders.files).Pupil(), QStringLiteral("はなこ"));

    // With both files gone, saving creates them anew and the settings file again comes out 0600.
    QFile::remove(kSettingsFile);
    QFile::remove(kPinStateFile);
    ASSERT_TRUE(SaveClassSettings(settings));
    EXPECT_EQ(folders.Mode(kSettingsFile), 0600);

    // The count of wrong tries too.
    QFile::remove(kPinStateFile);
    PinDialog dialog(PinDialog::Known{settings.pinHash, kPinStateFile});
    dialog.show();
    // A wrong try makes the dialog write the state file itself, and that file must also be 0600.
    Open(dialog, QStringLiteral("999999"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !MessageOf(dialog).isEmpty(); }, 5000));
    EXPECT_EQ(folders.Mode(kPinStateFile), 0600);
}

}  // namespace
}  // namespace minaton
