// Asks for the teacher's PIN before anything of the record or the settings is shown; at the
// first start, asks for a new one twice.
#pragma once

#include <QDialog>

#include "record/class_settings.h"

class QLabel;
class QLineEdit;

namespace minaton {

class PinDialog : public QDialog {
    Q_OBJECT
public:
    // With an empty `hash` a new PIN is chosen; Hash() then holds it.
    explicit PinDialog(const QString& hash, QWidget* parent = nullptr);

    const QString& Hash() const { return hash_; }

private:
    void Check();
    void Refuse(const QString& why);

    QString hash_;
    const bool choosing_;
    QLineEdit* pin_;
    QLineEdit* again_ = nullptr;
    QLabel* message_;
};

// Whether the teacher knows the PIN (asking for a new one when `settings` has none, and
// saving it). False when the teacher gave up.
bool AskForPin(ClassSettings& settings, QWidget* parent = nullptr);

}  // namespace minaton
