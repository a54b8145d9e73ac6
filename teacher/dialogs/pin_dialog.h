// Asks for the teacher's PIN before anything of the record or the settings is shown; at the
// first start, asks for a new one twice.
#pragma once

#include <QDeadlineTimer>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <thread>

#include "record/settings/class_settings.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace minaton {

class PinDialog : public QDialog {
    Q_OBJECT
public:
    // The PIN `hash` was made from. The wrong tries are counted in `stateFile`, so the growing
    // wait after them outlives the program.
    struct Known {
        QString hash;
        QString stateFile;
    };
    // A new PIN, typed twice; `why` says why one is needed now (empty at the first start).
    struct New {
        QString why;
    };

    explicit PinDialog(const Known& known, QWidget* parent = nullptr);
    explicit PinDialog(const New& fresh, QWidget* parent = nullptr);
    ~PinDialog() override;

    // The new PIN's hash.
    const QString& Hash() const { return hash_; }
    // The known PIN was right but shorter than a new one may be.
    bool TooShort() const { return tooShort_; }

private:
    PinDialog(const QString& intro, bool choosing, QWidget* parent);
    void Check();
    void Refuse(const QString& why);
    // Runs `work` on a thread of its own, the box and 開く closed meanwhile, then `done` here.
    void Aside(std::function<QString()> work, std::function<void(const QString&)> done);
    void Wrong();
    // Keeps the box closed for `wait`, counting down on the message line after `opening`.
    void Wait(qint64 waitMs, const QString& opening);
    void Tick();
    void SetOpen(bool open);

    QString hash_;
    const bool choosing_;
    QString stateFile_;
    int wrongTries_ = 0;
    bool tooShort_ = false;
    QLineEdit* pin_;
    QLineEdit* again_ = nullptr;
    QPushButton* open_;
    QLabel* message_;
    std::thread worker_;
    QTimer countdown_;
    QDeadlineTimer until_;
    QString waitText_;  // with %1 for the seconds left
};

// Whether the teacher knows the PIN. Asks for a new one when `settings` has none (telling first
// when the user's file lost the one it had, and keeping that among the record's problems) or
// when the one given is shorter than a new one may be, and saves it. False when the teacher gave
// up.
bool AskForPin(ClassSettings& settings, QWidget* parent = nullptr);

}  // namespace minaton
