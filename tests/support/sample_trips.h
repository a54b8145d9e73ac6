// A trip of made-up events for the tests of what the teacher reads: each event 30 seconds after
// the one before, from ten o'clock on a Monday morning.
#pragma once

#include <QDateTime>
#include <initializer_list>
#include <vector>

#include "record/trips/trip_events.h"
#include "record/trips/trip_record.h"

namespace minaton::testing {

namespace events = trip_events;

inline const QDateTime kMorning(QDate(2026, 12, 7), QTime(10, 0), Qt::LocalTime);

inline EventRow Row(int sequence, const TripEvent& event,
                    const QString& trip = QStringLiteral("t1")) {
    return {QStringLiteral("%1-e%2").arg(trip).arg(sequence),
            trip,
            sequence,
            kMorning.addSecs(sequence * 30),
            event.kind,
            event.detail};
}

inline TripRecord Trip(const std::vector<TripEvent>& happened, const QDateTime& started = kMorning,
                       const QString& id = QStringLiteral("t1")) {
    TripRecord trip{
        {id, QStringLiteral("はなこ"), QStringLiteral("pc1"), QStringLiteral("grocer"), started},
        {}};
    int sequence = 0;
    for (const TripEvent& event : happened) {
        EventRow row = Row(++sequence, event, id);
        row.at = started.addSecs(sequence * 30);
        trip.events.push_back(row);
    }
    return trip;
}

inline std::vector<events::HandedCount> Handed(std::initializer_list<events::HandedCount> counts) {
    return counts;
}

}  // namespace minaton::testing
