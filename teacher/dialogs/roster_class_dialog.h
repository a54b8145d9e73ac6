// Chooses the class to take out of a school's roster: its classes with their grade, school,
// school year and number of pupils, the one chosen before already chosen.
#pragma once

#include <QDialog>
#include <vector>

#include "record/class_list/school_roster.h"

class QTableView;

namespace minaton {

class RowsModel;

class RosterClassDialog : public QDialog {
    Q_OBJECT
public:
    RosterClassDialog(std::vector<RosterClass> classes, const QString& chosenBefore,
                      QWidget* parent = nullptr);
    // The chosen class's sourcedId; empty when none is.
    QString Chosen() const;

    QTableView* Table() const { return table_; }

private:
    void accept() override;

    std::vector<RosterClass> classes_;
    RowsModel* rows_;
    QTableView* table_;
};

}  // namespace minaton
