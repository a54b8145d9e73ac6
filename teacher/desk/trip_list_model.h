// The trips as the teacher's lists show them: one row a trip, summed up, with filters by day,
// pupil and shop, the newest first.
#pragma once

#include <QAbstractTableModel>
#include <QDate>
#include <QDateTime>
#include <QSortFilterProxyModel>
#include <unordered_map>
#include <vector>

#include "teacher/desk/trip_story.h"

namespace minaton {

class TripListModel : public QAbstractTableModel {
public:
    enum Column { kDay, kTime, kPupil, kComputer, kShop, kBudget, kTries, kPaid, kState, kColumns };
    static constexpr int kIdRole = Qt::UserRole;
    static constexpr int kStartedRole = Qt::UserRole + 1;

    // Replaces every trip (`everything`) or adds and updates the trips given.
    void Apply(bool everything, const std::vector<TripSummary>& trips);
    // The time states are judged by: a trip left without an end turns from going on to cut off.
    void SetNow(const QDateTime& now);

    const std::vector<TripSummary>& Trips() const { return trips_; }
    const TripSummary* Trip(const QString& id) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<TripSummary> trips_;
    std::unordered_map<QString, int> rows_;
    QDateTime now_ = QDateTime::currentDateTime();
};

// The trips of one pupil (or all), one shop (or all), begun between two days.
class TripFilter : public QSortFilterProxyModel {
public:
    explicit TripFilter(TripListModel* trips, QObject* parent = nullptr);
    // An empty pupil or shop name chooses every one.
    void Choose(const QString& pupil, const QString& shopName, QDate from, QDate to);
    // The trips shown, in their order.
    std::vector<const TripSummary*> Shown() const;

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override;

private:
    TripListModel* trips_;
    QString pupil_;
    QString shop_;
    QDate from_, to_;
};

}  // namespace minaton
