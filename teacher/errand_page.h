// The teacher's page of the practice: errand cards made from a shop's catalogue and given to
// pupils, how each came out, and which coins and notes the register offers each pupil.
#pragma once

#include <QDialog>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "record/class_list.h"
#include "record/errand_cards.h"
#include "teacher/teacher_services.h"
#include "teacher/trip_story.h"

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

// Chooses the coins and notes the register offers, with their pictures.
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

// "100円玉・1000円札", or 「ぜんぶ」 for every coin and note.
QString OfferedMoney(std::uint16_t offered);

class ErrandPage : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const std::vector<ErrandCard>& changed)> saveCards;
        std::function<void(const std::vector<RegisterLevel>& changed)> saveLevels;
        std::function<void()> importCards;
    };

    ErrandPage(TeacherServices& services, Actions actions, QWidget* parent = nullptr);

    void SetCards(std::vector<ErrandCard> cards);
    void SetLevels(std::vector<RegisterLevel> levels);
    void SetClassList(std::vector<ClassPupil> list);
    void SetTrips(const std::vector<TripSummary>& trips);

    QTableWidget* CardTable() const { return cards_; }
    QTableWidget* PupilTable() const { return pupils_; }

private:
    // A row of the pupils' table: a pupil of the class list, or one known by name only.
    struct PupilRow {
        QString id;
        QString name;
    };

    void Show();
    std::vector<PupilRow> Rows() const;
    std::vector<TripSummary> TripsOf(const PupilRow& pupil) const;
    std::optional<ErrandCard> ChosenCard();
    void NewCard();
    void EditCard();
    void Withdraw();
    void SetLevel(bool forTheClass);

    TeacherServices& services_;
    Actions actions_;
    std::vector<ErrandCard> cardList_;
    std::vector<RegisterLevel> levels_;
    std::vector<ClassPupil> classList_;
    std::vector<TripSummary> trips_;
    std::vector<ErrandCard> shownCards_;
    std::vector<PupilRow> shownPupils_;
    QTableWidget* cards_;
    QTableWidget* pupils_;
    QCheckBox* showWithdrawn_;
    QLabel* note_;
};

}  // namespace minaton
