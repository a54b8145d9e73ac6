// Stands in for the learning record in screen tests: keeps what the screens note.
#pragma once

#include <vector>

#include "record/trips/trip_log.h"

namespace minaton::testing {

class RecordedTrip : public TripLog {
public:
    void Note(const TripEvent& event) override { events.push_back(event); }
    std::vector<TripEvent> events;
};

}  // namespace minaton::testing
