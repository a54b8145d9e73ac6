/*
 * Keeps trip summaries in the order they arrive, with a map from trip id to row, and shows them as
 * a table. Apply() either replaces everything or updates known rows in place and appends the rest.
 * The state column depends on the time, so SetNow() refreshes that column alone. TripFilter sorts
 * by start time, newest first, filters by pupil, shop and day, and reads the source's trips by
 * source row.
 */
#include "teacher/desk/trip_list_model.h"

namespace minaton {

namespace {

QString PaidText(const TripSummary& trip) {
    // No payment and no tries gives an empty cell; tries without a payment gives "まだ"; "exact"
    // gives "ちょうど"; any other way of paying gives "お釣りあり".
    if (!trip.paidWith) return trip.paymentTries == 0 ? QString() : QStringLiteral("まだ");
    return *trip.paidWith == QLatin1String("exact") ? QStringLiteral("ちょうど")
                                                    : QStringLiteral("お釣りあり");
}

}  // namespace

void TripListModel::Apply(bool everything, const std::vector<TripSummary>& trips) {
    if (everything) {
        beginResetModel();
        trips_ = trips;
        rows_.clear();
        for (int row = 0; row < static_cast<int>(trips_.size()); ++row) {
            rows_.emplace(trips_[row].id, row);
        }
        endResetModel();
        return;
    }
    // With ten rows, a call giving one known id and two new ones changes that row in place and
    // appends the new ones as rows 10 and 11 in a single insertion.
    std::vector<const TripSummary*> added;
    for (const TripSummary& trip : trips) {
        if (const auto found = rows_.find(trip.id); found != rows_.end()) {
            // A known trip is replaced whole, so its entire row is reported as changed.
            trips_[found->second] = trip;
            emit dataChanged(index(found->second, 0), index(found->second, kColumns - 1));
        } else {
            added.push_back(&trip);
        }
    }
    if (added.empty()) return;
    const int first = static_cast<int>(trips_.size());
    beginInsertRows({}, first, first + static_cast<int>(added.size()) - 1);
    for (const TripSummary* trip : added) {
        rows_.emplace(trip->id, static_cast<int>(trips_.size()));
        trips_.push_back(*trip);
    }
    endInsertRows();
}

void TripListModel::SetNow(const QDateTime& now) {
    now_ = now;
    // Only the state column is refreshed, since only StateAt uses the time.
    if (!trips_.empty()) {
        emit dataChanged(index(0, kState), index(static_cast<int>(trips_.size()) - 1, kState));
    }
}

const TripSummary* TripListModel::Trip(const QString& id) const {
    const auto found = rows_.find(id);
    // The pointer is into trips_ and is valid only until the next Apply().
    return found == rows_.end() ? nullptr : &trips_[found->second];
}

int TripListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(trips_.size());
}

int TripListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant TripListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(trips_.size())) return {};
    const TripSummary& trip = trips_[index.row()];
    // The id and start roles are answered for any column; display and accessible text share the
    // same strings.
    if (role == kIdRole) return trip.id;
    if (role == kStartedRole) return trip.started;
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
    switch (index.column()) {
        case kDay:
            return trip.started.toString(QStringLiteral("M月d日"));
        case kTime:
            return trip.started.toString(QStringLiteral("HH:mm"));
        case kPupil:
            return trip.pupil;
        case kComputer:
            return trip.computer;
        case kShop:
            return trip.shopName;
        case kBudget:
            // A trip without a budget shows an empty cell rather than 0.
            return trip.budget ? QString::number(*trip.budget) + QStringLiteral(" 円") : QString();
        case kTries:
            return QString::number(trip.paymentTries);
        case kPaid:
            return PaidText(trip);
        case kState:
            return StateAt(trip, now_);
        default:
            return {};
    }
}

QVariant TripListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const QString headings[kColumns] = {
        QStringLiteral("日付"),         QStringLiteral("時刻"),   QStringLiteral("児童生徒"),
        QStringLiteral("計算機"),       QStringLiteral("売り場"), QStringLiteral("予算"),
        QStringLiteral("支払いの回数"), QStringLiteral("支払い"), QStringLiteral("状態")};
    // Sections outside the columns get no heading.
    return section >= 0 && section < kColumns ? QVariant(headings[section]) : QVariant();
}

TripFilter::TripFilter(TripListModel* trips, QObject* parent)
    : QSortFilterProxyModel(parent), trips_(trips) {
    setSourceModel(trips);
    setSortRole(TripListModel::kStartedRole);
    sort(0, Qt::DescendingOrder);  // the newest first
    // A dynamic sort keeps the newest first as rows are appended or changed.
    setDynamicSortFilter(true);
}

void TripFilter::Choose(const QString& pupil, const QString& shopName, QDate from, QDate to) {
    // Choosing the same filter again does not refilter.
    if (pupil == pupil_ && shopName == shop_ && from == from_ && to == to_) return;
    pupil_ = pupil;
    shop_ = shopName;
    from_ = from;
    to_ = to;
    invalidateFilter();
}

std::vector<const TripSummary*> TripFilter::Shown() const {
    std::vector<const TripSummary*> shown;
    shown.reserve(rowCount());
    for (int row = 0; row < rowCount(); ++row) {
        // Rows come in the proxy's order, newest first, each mapped back to its row in the
        // source's trips.
        shown.push_back(&trips_->Trips()[mapToSource(index(row, 0)).row()]);
    }
    return shown;
}

bool TripFilter::filterAcceptsRow(int row, const QModelIndex&) const {
    const TripSummary& trip = trips_->Trips()[row];
    // Days are compared in local time, and both ends are inclusive: with the same day as `from`
    // and `to`, only that day shows. An invalid date leaves that end open, and an empty pupil or
    // shop name matches every trip.
    const QDate day = trip.started.toLocalTime().date();
    if (from_.isValid() && day < from_) return false;
    if (to_.isValid() && day > to_) return false;
    if (!pupil_.isEmpty() && trip.pupil != pupil_) return false;
    return shop_.isEmpty() || trip.shopName == shop_;
}

}  // namespace minaton
