/*
 * Lists a school roster's classes as a table of title, grades, school, school year and pupil
 * count. There is one row per entry of classes_, in the same order, so a selected row number
 * indexes classes_ directly. The class whose id equals chosenBefore is selected at the start,
 * otherwise the first. Chosen() maps the selection back to that class's id, and accept() stays
 * open while nothing is chosen.
 */
#include "teacher/dialogs/roster_class_dialog.h"

#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include "teacher/widgets/rows_model.h"
#include "teacher/widgets/teacher_controls.h"

namespace minaton {

RosterClassDialog::RosterClassDialog(std::vector<RosterClass> classes, const QString& chosenBefore,
                                     QWidget* parent)
    : QDialog(parent),
      classes_(std::move(classes)),
      rows_(new RowsModel({QStringLiteral("学級"), QStringLiteral("学年"), QStringLiteral("学校"),
                           QStringLiteral("年度"), QStringLiteral("人数")},
                          this)) {
    setWindowTitle(QStringLiteral("名簿から学級を選ぶ"));
    auto* layout = new QVBoxLayout(this);
    const QString asked = QStringLiteral(
        "学校の名簿には、いくつもの学級があります。この学級名簿にする学級を選んでください。");
    auto* question = new QLabel(asked);
    question->setWordWrap(true);
    layout->addWidget(question);
    std::vector<ListRow> rows;
    // Row 0 is used when no id matches; with duplicate ids the last match wins.
    int before = 0;
    for (std::size_t i = 0; i < classes_.size(); ++i) {
        const RosterClass& shown = classes_[i];
        rows.push_back({.cells = {shown.title, shown.grades, shown.school, shown.schoolYear,
                                  QStringLiteral("%1 人").arg(shown.pupils)}});
        if (shown.id == chosenBefore) before = int(i);
    }
    rows_->SetRows(std::move(rows));
    table_ = ListOfRows(QStringLiteral("rosterClasses"), QStringLiteral("名簿の学級"), rows_);
    // A screen reader hears the question with the list it is about.
    table_->setAccessibleDescription(asked);
    question->setBuddy(table_);
    layout->addWidget(table_, 1);
    // An empty list gets no selection, so Chosen() stays empty and OK does nothing.
    if (!classes_.empty()) table_->selectRow(before);
    // A class chosen twice over is meant; Enter reaches OK by itself.
    connect(table_, &QTableView::doubleClicked, this, &RosterClassDialog::accept);
    layout->addWidget(OkAndCancel(this));
    resize(720, 480);
}

QString RosterClassDialog::Chosen() const {
    const QModelIndexList chosen = table_->selectionModel()->selectedRows();
    if (chosen.isEmpty()) return {};
    // The row number indexes classes_ because the rows were built from it in order.
    return classes_[std::size_t(chosen.front().row())].id;
}

void RosterClassDialog::accept() {
    if (Chosen().isEmpty()) return;
    QDialog::accept();
}

}  // namespace minaton
