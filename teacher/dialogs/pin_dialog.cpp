/*
 * Asks for the teacher's PIN, or has a new one chosen, before records and settings open. PinDialog
 * works in two modes. In the first it checks against a known hash: each wrong try is counted in a
 * state file and forces a countdown wait. In the second a new PIN is chosen by typing it twice and
 * hashing it. Hashing and matching run on a worker thread through Aside, and the result comes back
 * as a queued call on the dialog's own thread. AskForPin picks the mode from the settings, reports
 * a PIN that vanished from the user's file, and handles a PIN shorter than kShortestPin.
 */
#include "teacher/dialogs/pin_dialog.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>

#include "platform/message_line.h"
#include "record/files/record_problems.h"
#include "record/settings/class_settings.h"
#include "teacher/desk/pin.h"

namespace minaton {

namespace {

const QString kTitle = QStringLiteral("ミナトン 先生の画面");
constexpr int kTickMs = 200;

QLineEdit* PinBox(const QString& name) {
    auto* box = new QLineEdit;
    box->setEchoMode(QLineEdit::Password);
    box->setAccessibleName(name);
    box->setMinimumHeight(44);
    return box;
}

// A reason, when given, comes first on its own line, above the request.
QString ChoosingIntro(const QString& why) {
    const QString ask = QStringLiteral(
                            "先生の暗証番号を決めてください（%1 文字以上）。\n"
                            "記録と設定は、この暗証番号を入れたときだけ見られます。")
                            .arg(kShortestPin);
    return why.isEmpty() ? ask : why + QLatin1Char('\n') + ask;
}

qint64 Milliseconds(std::chrono::seconds wait) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(wait).count();
}

// What a teacher is told, and what is kept for later, when the user's file lost its PIN.
QString RemovalReport(const ClassSettings& settings) {
    const QString file = QFileInfo(settings.files.user).fileName();
    // PinRemoved::kNo gives an empty report, so no reason is shown or kept.
    switch (WhatBecameOfThePin(settings)) {
        case PinRemoved::kLine:
            return QStringLiteral(
                       "設定のファイル（%1）から、先生の暗証番号の行が消されていました。")
                .arg(file);
        case PinRemoved::kFile:
            return QStringLiteral(
                       "先生の設定のファイル（%1）が、暗証番号といっしょに消されていました。")
                .arg(file);
        case PinRemoved::kNo:
            break;
    }
    return {};
}

// A new PIN, saved in the user's file. False when the teacher gave up.
bool ChooseAndSave(ClassSettings& settings, const QString& why, QWidget* parent) {
    PinDialog dialog(PinDialog::New{why}, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    settings.pinHash = dialog.Hash();
    // If saving fails, only a problem line is written: the new hash is still in settings and true
    // is returned, so the teacher gets in for this session.
    if (!SaveClassSettings(settings)) {
        ReportRecordProblem(QStringLiteral("暗証番号を保存できませんでした（%1）。")
                                .arg(QFileInfo(settings.files.user).fileName()),
                            settings.files.ProblemsFile());
    }
    return true;
}

}  // namespace

// The second box exists only when choosing.
PinDialog::PinDialog(const QString& intro, bool choosing, QWidget* parent)
    : QDialog(parent), choosing_(choosing) {
    setWindowTitle(kTitle);
    setMinimumWidth(560);  // the sentences on one line each
    auto* layout = new QVBoxLayout(this);
    auto* introLine = new QLabel(intro);
    introLine->setTextFormat(Qt::PlainText);
    introLine->setWordWrap(true);
    layout->addWidget(introLine);
    auto* form = new QFormLayout;
    pin_ = PinBox(QStringLiteral("暗証番号"));
    form->addRow(QStringLiteral("暗証番号"), pin_);
    if (choosing_) {
        again_ = PinBox(QStringLiteral("もう一度"));
        form->addRow(QStringLiteral("もう一度"), again_);
    }
    layout->addLayout(form);
    message_ = new QLabel;
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    message_->setStyleSheet(QStringLiteral("color: #b00000;"));
    MakeMessageLine(message_);
    layout->addWidget(message_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    open_ = buttons->button(QDialogButtonBox::Ok);
    open_->setText(QStringLiteral("開く"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("やめる"));
    for (QAbstractButton* button : buttons->buttons()) {
        button->setIcon(QIcon());  // words alone, as on every other button of the set
        button->setMinimumSize(120, 44);
    }
    // OK goes through Check rather than accept, so the dialog closes only after a check succeeds.
    connect(buttons, &QDialogButtonBox::accepted, this, &PinDialog::Check);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(&countdown_, &QTimer::timeout, this, &PinDialog::Tick);
    pin_->setFocus();
}

PinDialog::PinDialog(const Known& known, QWidget* parent)
    : PinDialog(QStringLiteral("先生の暗証番号を入れてください。"), false, parent) {
    // The stored count of wrong tries is loaded so that the next wrong try continues from it.
    hash_ = known.hash;
    stateFile_ = known.stateFile;
    const PinState state = LoadPinState(stateFile_);
    wrongTries_ = state.wrongTries;
    // A restart goes on with the wait.
    if (const qint64 left = PinWaitLeftMs(state, QDateTime::currentMSecsSinceEpoch())) {
        Wait(left, QStringLiteral("暗証番号のまちがいが続きました。あと %1 秒待ってください。"));
    }
}

PinDialog::PinDialog(const New& fresh, QWidget* parent)
    : PinDialog(ChoosingIntro(fresh.why), true, parent) {}

PinDialog::~PinDialog() {
    // At most one check: what it sends back dies with this dialog's events.
    if (worker_.joinable()) worker_.join();
}

// Shuts the boxes and the open button during a check or a wait, so nothing can be typed or sent
// meanwhile.
void PinDialog::SetOpen(bool open) {
    pin_->setEnabled(open);
    if (again_ != nullptr) again_->setEnabled(open);
    open_->setEnabled(open);
    if (open) pin_->setFocus();
}

// Clears both boxes, so every refusal needs the PIN typed again.
void PinDialog::Refuse(const QString& why) {
    ShowMessage(message_, why);
    pin_->clear();
    if (again_ != nullptr) again_->clear();
    SetOpen(true);
}

// The previous worker is joined before a new one starts, so at most one thread runs. done is
// posted as a queued call to this dialog and therefore runs on the dialog's thread after work has
// finished.
void PinDialog::Aside(std::function<QString()> work, std::function<void(const QString&)> done) {
    SetOpen(false);
    if (worker_.joinable()) worker_.join();
    worker_ = std::thread([this, work = std::move(work), done = std::move(done)] {
        const QString result = work();
        QMetaObject::invokeMethod(
            this, [done, result] { done(result); }, Qt::QueuedConnection);
    });
}

void PinDialog::Check() {
    // Ignored while the boxes are shut, so pressing Enter again during a check or a wait starts
    // nothing.
    if (!open_->isEnabled()) return;
    const QString pin = pin_->text();
    if (choosing_) {
        if (pin.size() < kShortestPin) {
            return Refuse(QStringLiteral("%1 文字以上にしてください。").arg(kShortestPin));
        }
        if (pin != again_->text()) return Refuse(QStringLiteral("2つがちがいます。"));
        return Aside([pin] { return HashPin(pin); },
                     [this](const QString& hash) {
                         // HashPin returning an empty hash is taken to mean hashing cannot be
                         // used.
                         if (hash.isEmpty()) {
                             return Refuse(QStringLiteral("暗証番号を守る仕組みが使えません。"));
                         }
                         hash_ = hash;
                         accept();
                     });
    }
    // An empty box is no try.
    if (pin.isEmpty()) return Refuse(QStringLiteral("暗証番号を入れてください。"));
    // The length is noted before the box is cleared, so AskForPin can ask for a longer PIN after a
    // right one that is too short.
    const bool tooShort = pin.size() < kShortestPin;
    pin_->clear();
    // The match result travels as a string: "1" for right, empty for wrong.
    Aside([pin, hash = hash_] { return PinMatches(pin, hash) ? QStringLiteral("1") : QString(); },
          [this, tooShort](const QString& right) {
              if (right.isEmpty()) return Wrong();
              // The right PIN is recorded in the state file only when wrong tries came before it.
              if (wrongTries_ > 0) NoteRightPin(stateFile_);
              tooShort_ = tooShort;
              accept();
          });
}

void PinDialog::Wrong() {
    // The count is saved and returned, and the wait is taken from the new count.
    wrongTries_ = NoteWrongPin(stateFile_, wrongTries_);
    Wait(Milliseconds(WaitAfterWrongTries(wrongTries_)),
         QStringLiteral("暗証番号がちがいます。あと %1 秒待ってください。"));
}

// Seconds are rounded up: 1500 ms shows 2 and 1 ms shows 1, so the count never shows 0 while still
// waiting.
void PinDialog::Wait(qint64 waitMs, const QString& opening) {
    until_ = QDeadlineTimer(waitMs);
    waitText_ = opening;
    SetOpen(false);
    ShowMessage(message_, waitText_.arg((waitMs + 999) / 1000));
    countdown_.start(kTickMs);
}

// Runs every 200 ms until the deadline passes, then reopens the boxes.
void PinDialog::Tick() {
    const qint64 left = until_.remainingTime();
    if (left <= 0) {
        countdown_.stop();
        SetOpen(true);
        ShowMessage(message_, QStringLiteral("もう一度入れられます。"));
        return;
    }
    // Only the number changes: a screen reader was told the sentence once.
    const QString now = waitText_.arg((left + 999) / 1000);
    if (message_->text() != now) message_->setText(now);
}

bool AskForPin(ClassSettings& settings, QWidget* parent) {
    // With no PIN hash, a new PIN must be chosen, and a removed PIN line or file is reported
    // first.
    if (settings.pinHash.isEmpty()) {
        const QString removed = RemovalReport(settings);
        // Kept before anything else happens, so the teacher reads it even if someone else
        // chooses the new PIN.
        if (!removed.isEmpty()) ReportRecordProblem(removed, settings.files.ProblemsFile());
        return ChooseAndSave(settings, removed, parent);
    }
    PinDialog dialog(PinDialog::Known{settings.pinHash, settings.files.PinStateFile()}, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    // Done only when settings.held.pin is not set, and pinWasSet is written only once.
    if (!settings.held.pin) {
        // A file from before the mark was kept: its PIN line is watched from now on.
        PinState state = LoadPinState(settings.files.PinStateFile());
        if (!state.pinWasSet) {
            state.pinWasSet = true;
            SavePinState(state, settings.files.PinStateFile());
        }
    }
    if (!dialog.TooShort()) return true;
    // When settings.held.pin is set, a PIN shorter than kShortestPin is only pointed out and is
    // not replaced here.
    if (settings.held.pin) {
        QMessageBox box(QMessageBox::NoIcon, kTitle,
                        QStringLiteral("この暗証番号は %1 文字より短いです。管理者に、%1 文字以上の"
                                       "暗証番号にしてもらってください。")
                            .arg(kShortestPin),
                        QMessageBox::Ok, parent);
        box.exec();
        return true;
    }
    return ChooseAndSave(
        settings,
        QStringLiteral("いまの暗証番号は %1 文字より短いので、新しい暗証番号にかえます。")
            .arg(kShortestPin),
        parent);
}

}  // namespace minaton
