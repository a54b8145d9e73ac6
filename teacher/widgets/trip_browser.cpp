/*
 * A vertical splitter with a filtered trip list above and the chosen trip's timeline below.
 * Choosing a row, or the desk reporting a change to the chosen trip, runs ShowTimeline.
 * ShowTimeline asks the desk for the trip's lines through a callback and fills the list widget
 * with them. The desk is held by reference, so it must outlive the browser.
 */
#include "teacher/widgets/trip_browser.h"

#include <QHeaderView>
#include <QListWidget>
#include <QTableView>

#include "teacher/widgets/teacher_controls.h"

namespace minaton {

TripBrowser::TripBrowser(TeacherDesk& desk, TripFilter* trips, const QString& name,
                         const QString& objectName, QWidget* parent)
    : QSplitter(Qt::Vertical, parent), desk_(desk), trips_(trips) {
    list_ = new QTableView;
    list_->setObjectName(objectName);
    RowsToChoose(list_, name);
    // A fixed row height of 34 and no wrapping keep each trip on one line; columns start 110 px
    // wide and the teacher can resize them.
    list_->verticalHeader()->setDefaultSectionSize(34);
    list_->setModel(trips);
    list_->setWordWrap(false);
    list_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    list_->horizontalHeader()->setDefaultSectionSize(110);
    timeline_ = new QListWidget;
    // Every "List" in the name becomes "Timeline", so "tripList" gives "tripTimeline".
    timeline_->setObjectName(
        QString(objectName).replace(QStringLiteral("List"), QStringLiteral("Timeline")));
    timeline_->setAccessibleName(QStringLiteral("選んだ買い物のようす"));
    timeline_->setWordWrap(true);
    timeline_->setAlternatingRowColors(true);
    addWidget(list_);
    addWidget(timeline_);
    // The stretch factors of 3 and 1 give the list three quarters of the height.
    setStretchFactor(0, 3);
    setStretchFactor(1, 1);
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { ShowTimeline(); });
    // The trip is read again only when the chosen trip is among the changed ones; the bool is
    // ignored.
    connect(&desk, &TeacherDesk::TripsChanged, this,
            [this](bool, const std::vector<TripSummary>& changed) {
                const QString chosen = Chosen();
                if (std::any_of(changed.begin(), changed.end(),
                                [&](const TripSummary& trip) { return trip.id == chosen; })) {
                    ShowTimeline();
                }
            });
}

QString TripBrowser::Chosen() const {
    const QModelIndexList rows = list_->selectionModel()->selectedRows();
    // With single selection there is at most one row, and its id comes from kIdRole, not from the
    // text shown.
    return rows.isEmpty() ? QString() : rows.front().data(TripListModel::kIdRole).toString();
}

void TripBrowser::ChooseFirstIfNone() {
    // Selecting row 0 fires selectionChanged, which fills the timeline.
    if (!list_->selectionModel()->hasSelection() && trips_->rowCount() > 0) list_->selectRow(0);
}

void TripBrowser::ShowTimeline() {
    const QString id = Chosen();
    if (id.isEmpty()) {
        timeline_->clear();
        return;
    }
    // Shown if the trip is still chosen once read.
    desk_.TellTrip(id, [this, id](const QStringList& lines) {
        if (Chosen() != id) return;
        QStringList now;
        // Identical lines leave the widget alone, so a refresh does not clear it and lose its
        // scroll position or current item.
        for (int i = 0; i < timeline_->count(); ++i) now << timeline_->item(i)->text();
        if (now == lines) return;
        timeline_->clear();
        timeline_->addItems(lines);
    });
}

}  // namespace minaton
