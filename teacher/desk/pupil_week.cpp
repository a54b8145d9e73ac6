/*
 * Counts, for each pupil, the trips, payments and payment tries in the week from the Monday of
 * `today`, plus their latest trip ever, all in one pass over every trip. A trip with several
 * owners counts for each of them.
 */
#include "teacher/desk/pupil_week.h"

#include <QTime>

namespace minaton {

std::vector<PupilWeek> WeeksOf(const std::vector<ClassPupil>& pupils,
                               const std::vector<TripSummary>& trips, QDate today) {
    // dayOfWeek is 1 for Monday and 7 for Sunday, so a Sunday steps back six days.
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    // The week's bounds as instants: turning every trip's time into a local date cost more than
    // all the rest.
    const qint64 from = QDateTime(monday, QTime(0, 0)).toMSecsSinceEpoch();
    const qint64 to = QDateTime(monday.addDays(7), QTime(0, 0)).toMSecsSinceEpoch();
    const TripOwners owners(pupils);
    std::vector<PupilWeek> weeks(pupils.size());
    std::vector<qint64> last(pupils.size(), 0);
    for (const TripSummary& trip : trips) {
        const std::vector<std::size_t>& of = owners.Of(trip);
        if (of.empty()) continue;
        const qint64 started = trip.started.toMSecsSinceEpoch();
        for (const std::size_t i : of) {
            PupilWeek& week = weeks[i];
            // last[i] keeps the instant, so later trips are compared without converting their time
            // again; of two trips with the same start, the first one seen stays.
            if (!week.last.isValid() || started > last[i]) {
                week.last = trip.started;
                last[i] = started;
            }
            if (started < from || started >= to) continue;
            ++week.trips;
            if (trip.paidWith) {
                ++week.payments;
                week.tries += trip.TriesToPay();
            }
        }
    }
    return weeks;
}

}  // namespace minaton
