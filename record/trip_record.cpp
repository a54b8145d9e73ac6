/*
 * Groups trip starts with their events into whole trips, ordered by start time and then by id,
 * with each trip's events ordered by sequence.
 */
#include "record/trip_record.h"

#include <algorithm>
#include <unordered_map>

namespace minaton {

std::vector<TripRecord> GroupTrips(const std::vector<TripStart>& trips,
                                   const std::vector<EventRow>& events) {
    std::vector<TripRecord> grouped;
    grouped.reserve(trips.size());
    for (const TripStart& trip : trips) grouped.push_back({trip, {}});
    // Ties in start time fall back to id, so the order does not depend on the order the trips
    // arrived in.
    std::sort(grouped.begin(), grouped.end(), [](const TripRecord& a, const TripRecord& b) {
        return a.start.started != b.start.started ? a.start.started < b.start.started
                                                  : a.start.id < b.start.id;
    });
    std::unordered_map<QString, std::size_t> where;
    for (std::size_t i = 0; i < grouped.size(); ++i) where.emplace(grouped[i].start.id, i);
    for (const EventRow& event : events) {
        // Events whose trip is not in the list are dropped.
        if (const auto found = where.find(event.tripId); found != where.end()) {
            grouped[found->second].events.push_back(event);
        }
    }
    for (TripRecord& trip : grouped) {
        // std::sort is not stable, so events that share a sequence may come out in any order.
        std::sort(trip.events.begin(), trip.events.end(),
                  [](const EventRow& a, const EventRow& b) { return a.sequence < b.sequence; });
    }
    return grouped;
}

}  // namespace minaton
