// A whole trip as the teacher reads it: who, where, when, and every event in order.
#pragma once

#include <vector>

#include "record/record_store.h"

namespace minaton {

struct TripRecord {
    TripStart start;
    std::vector<EventRow> events;  // by sequence
};

// Puts each event with its trip; trips come by their start, events by their sequence.
std::vector<TripRecord> GroupTrips(const std::vector<TripStart>& trips,
                                   const std::vector<EventRow>& events);

}  // namespace minaton
