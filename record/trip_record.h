// A whole trip as the teacher reads it: who, where, when, and every event in order.
#pragma once

#include <QDateTime>
#include <functional>
#include <unordered_map>
#include <vector>

#include "record/record_store.h"

namespace minaton {

struct TripRecord {
    TripStart start;
    std::vector<EventRow> events;  // by sequence
};

// Where a reader of a record has got to, so that the next reading brings only what came after.
struct ReadMark {
    // This computer's record: the last row of each table seen.
    qint64 trip = 0;
    qint64 event = 0;
    // The school server: when the last rows seen arrived, and the rows that arrived lately (a
    // transaction that began earlier may still be adding rows from before then).
    QDateTime arrived;
    std::unordered_map<QString, QDateTime> lately;
    qint64 deletion = 0;  // the server's last deletion seen
    qint64 trips = 0;     // how many trips the record held at the last reading
};

// What a reading brings, row by row: each trip before its events.
struct RowSink {
    std::function<void(const TripStart&)> trip;
    std::function<void(const EventRow&)> event;
};

}  // namespace minaton
