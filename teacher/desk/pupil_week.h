// A pupil's week as the class page shows it: trips begun, right payments, the tries they took.
#pragma once

#include <QDate>
#include <QDateTime>
#include <vector>

#include "record/class_list/class_list.h"
#include "teacher/desk/trip_story.h"

namespace minaton {

struct PupilWeek {
    int trips = 0;     // begun this week
    int payments = 0;  // right payments this week
    int tries = 0;     // payment tries those took
    QDateTime last;    // the pupil's last trip ever; invalid when none
    double TriesPerPayment() const { return payments == 0 ? 0.0 : double(tries) / payments; }
};

// The week from Monday holding `today`, for each pupil in order: their trips by the class
// list's id, and those recorded under their name without one (before there was a class list).
// One pass over the trips for the whole class, as the class page sums again at every event.
std::vector<PupilWeek> WeeksOf(const std::vector<ClassPupil>& pupils,
                               const std::vector<TripSummary>& trips, QDate today);

}  // namespace minaton
