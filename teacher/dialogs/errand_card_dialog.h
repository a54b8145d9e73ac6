// Makes an errand card or changes one: a shop's catalogue as pictures, the counts, the budget,
// and whom it is given to.
#pragma once

#include <QDialog>
#include <vector>

#include "record/class_list/class_list.h"
#include "record/practice/errand_cards.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QSpinBox;
class QTableWidget;

namespace minaton {

// Makes an errand card or changes one.
class ErrandCardDialog : public QDialog {
    Q_OBJECT
public:
    ErrandCardDialog(const ErrandCard& card, const std::vector<ClassPupil>& pupils,
                     QWidget* parent = nullptr);
    // The card as the teacher left it; the dialog refuses to close on one it cannot keep.
    ErrandCard Card() const;

    QLineEdit* NameBox() const { return name_; }
    QComboBox* ShopBox() const { return shop_; }
    QListWidget* Catalogue() const { return catalogue_; }
    QTableWidget* Lines() const { return lines_; }
    QCheckBox* FixedBudget() const { return fixedBudget_; }
    QSpinBox* BudgetBox() const { return budget_; }
    QRadioButton* ToClass() const { return toClass_; }
    QListWidget* Pupils() const { return pupils_; }
    // Puts the catalogue's item chosen on the card, or one more of it.
    void AddChosenItem();

private:
    QString Shop() const;
    void ShowCatalogue();
    void AddLine(const QString& item, int count);
    void accept() override;

    const std::vector<ClassPupil> classList_;
    QString id_;
    int position_;
    bool withdrawn_;
    QLineEdit* name_;
    QComboBox* shop_;
    QListWidget* catalogue_;
    QTableWidget* lines_;
    QCheckBox* fixedBudget_;
    QSpinBox* budget_;
    QRadioButton* toClass_;
    QListWidget* pupils_;
    QLabel* problem_;
};

}  // namespace minaton
