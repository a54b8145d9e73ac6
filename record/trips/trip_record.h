// A trip as the record keeps it: who made it, where and when it began, and each event of it;
// and how a reader of a record goes through what was added.
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <unordered_map>
#include <vector>

namespace minaton {

// Who made a trip, where and when it began. `id` is unique across every computer.
struct TripStart {
    QString id;
    QString pupil;
    QString computer;
    QString shop;  // the program: "grocer"
    QDateTime started;
    QString pupilId;  // in the class list; empty for a pupil known by name only
};

// One event of a trip, numbered from 1 in the order it happened. `id` is unique too.
struct EventRow {
    QString id;
    QString tripId;
    int sequence = 0;
    QDateTime at;
    QString kind;
    QJsonObject detail;
    QString detailText;  // the detail as read from the record, when it was read
};

// A trip and the events of it that the school server has not confirmed.
struct UnsentTrip {
    TripStart start;
    std::vector<EventRow> events;  // by sequence
};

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
