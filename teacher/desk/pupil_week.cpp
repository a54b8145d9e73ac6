#include "teacher/desk/pupil_week.h"

namespace minaton {

PupilWeek WeekOf(const ClassPupil& pupil, const std::vector<TripSummary>& trips, QDate today) {
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    PupilWeek week;
    for (const TripSummary& trip : trips) {
        if (!IsTripOf(trip, pupil.id, pupil.name)) continue;
        if (!week.last.isValid() || trip.started > week.last) week.last = trip.started;
        const QDate day = trip.started.toLocalTime().date();
        if (day < monday || day > monday.addDays(6)) continue;
        ++week.trips;
        if (trip.paidWith) {
            ++week.payments;
            week.tries += trip.TriesToPay();
        }
    }
    return week;
}

}  // namespace minaton
