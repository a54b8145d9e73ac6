/*
 * A modal dialog and the function that runs it against the class settings. With an empty hash, the
 * teacher chooses a new PIN by typing it twice; otherwise the PIN typed is checked against the
 * stored hash. OK goes to Check, which either accepts or calls Refuse to show the reason, clear
 * the boxes and put focus back. AskForPin runs the dialog and, after a first choice, stores the
 * new hash in the settings and saves them.
 */
#include "teacher/pin_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include "platform/message_line.h"
#include "record/class_settings.h"
#include "teacher/pin.h"

namespace minaton {

namespace {

// The visible label belongs to the form row, so the box carries its own accessible name for screen
// readers.
QLineEdit* PinBox(const QString& name) {
    auto* box = new QLineEdit;
    box->setEchoMode(QLineEdit::Password);
    box->setAccessibleName(name);
    box->setMinimumHeight(44);
    return box;
}

}  // namespace

PinDialog::PinDialog(const QString& hash, QWidget* parent)
    : QDialog(parent), hash_(hash), choosing_(hash.isEmpty()) {
    setWindowTitle(QStringLiteral("ミナトン 先生の画面"));
    setMinimumWidth(560);  // the sentences on one line each
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(
        choosing_ ? QStringLiteral("先生の暗証番号を決めてください（%1 文字以上）。\n"
                                   "記録と設定は、この暗証番号を入れたときだけ見られます。")
                        .arg(kShortestPin)
                  : QStringLiteral("先生の暗証番号を入れてください。"));
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* form = new QFormLayout;
    pin_ = PinBox(QStringLiteral("暗証番号"));
    form->addRow(QStringLiteral("暗証番号"), pin_);
    // again_ exists only when choosing and stays nullptr otherwise, which Refuse checks.
    if (choosing_) {
        again_ = PinBox(QStringLiteral("もう一度"));
        form->addRow(QStringLiteral("もう一度"), again_);
    }
    layout->addLayout(form);
    message_ = new QLabel;
    message_->setTextFormat(Qt::PlainText);
    message_->setStyleSheet(QStringLiteral("color: #b00000;"));
    MakeMessageLine(message_);
    layout->addWidget(message_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("開く"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("やめる"));
    for (QAbstractButton* button : buttons->buttons()) {
        button->setIcon(QIcon());  // words alone, as on every other button of the set
        button->setMinimumSize(120, 44);
    }
    // OK runs Check instead of accept, so the dialog closes only when Check accepts.
    connect(buttons, &QDialogButtonBox::accepted, this, &PinDialog::Check);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    pin_->setFocus();
}

void PinDialog::Refuse(const QString& why) {
    ShowMessage(message_, why);
    pin_->clear();
    if (again_ != nullptr) again_->clear();
    pin_->setFocus();
}

void PinDialog::Check() {
    const QString pin = pin_->text();
    if (choosing_) {
        // Length is counted in QString characters. "123" is refused and "1234" passes when the
        // minimum is 4.
        if (pin.size() < kShortestPin) {
            return Refuse(QStringLiteral("%1 文字以上にしてください。").arg(kShortestPin));
        }
        // again_ is never null here, because this branch runs only when choosing.
        if (pin != again_->text()) return Refuse(QStringLiteral("2つがちがいます。"));
        hash_ = HashPin(pin);
        // An empty hash means none could be made. The dialog stays open instead of accepting
        // without a PIN.
        if (hash_.isEmpty()) return Refuse(QStringLiteral("暗証番号を守る仕組みが使えません。"));
        return accept();
    }
    if (PinMatches(pin, hash_)) return accept();
    // A pause makes guessing at the keyboard slow.
    QThread::sleep(1);
    Refuse(QStringLiteral("暗証番号がちがいます。"));
}

bool AskForPin(ClassSettings& settings, QWidget* parent) {
    PinDialog dialog(settings.pinHash, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    // An empty stored hash means the dialog was choosing, so Hash() holds the new hash. A hash
    // that already existed is neither replaced nor saved again.
    if (settings.pinHash.isEmpty()) {
        settings.pinHash = dialog.Hash();
        SaveClassSettings(settings);
    }
    return true;
}

}  // namespace minaton
