// Chooses the coins and notes the register offers, with their pictures.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>

#include "record/practice/errand_cards.h"

class QCheckBox;
class QLabel;

namespace minaton {

class RegisterLevelDialog : public QDialog {
    Q_OBJECT
public:
    // `asTheClass`: the pupil's level may follow the class's.
    RegisterLevelDialog(const QString& whose, std::uint16_t offered, bool asTheClass,
                        QWidget* parent = nullptr);
    // What the teacher chose; 0 for the class's.
    std::uint16_t Offered() const;

    QCheckBox* MoneyBox(int row) const { return money_[std::size_t(row)]; }
    QCheckBox* AsTheClass() const { return asTheClass_; }

private:
    void accept() override;

    std::array<QCheckBox*, kMoneyKinds> money_{};
    QCheckBox* asTheClass_ = nullptr;
    QLabel* problem_;
};

}  // namespace minaton
