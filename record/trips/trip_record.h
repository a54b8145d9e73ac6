// A trip as the record keeps it: who made it, where and when it began, and each event of it;
// and how a reader of a record goes through what was added.
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <unordered_set>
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

// A row of the school server by when it arrived, in microseconds since 1970 on the server's clock
// (to the microsecond, as the server keeps it: a QDateTime would round it), and by its id.
struct Arrival {
    qint64 at = 0;
    QString id = QStringLiteral("00000000-0000-0000-0000-000000000000");
    bool operator<(const Arrival& other) const {
        return at != other.at ? at < other.at : id < other.id;
    }
};

// Where a reader of a record has got to, so that the next reading brings only what came after.
struct ReadMark {
    // This computer's record: the last row of each table seen.
    qint64 trip = 0;
    qint64 event = 0;
    // The school server: the last trip and event seen; since when rows may still come from
    // transactions open at the last reading (they are stamped when they began); and the rows seen
    // from then on, which the next reading reads again and skips.
    Arrival lastTrip;
    Arrival lastEvent;
    qint64 stillOpenSince = 0;
    std::unordered_set<QString> lately;
    qint64 deletion = 0;  // the server's last deletion seen
    qint64 trips = 0;     // how many trips the record held at the last reading
};

// What a reading brings, row by row: each trip before its events.
struct RowSink {
    std::function<void(const TripStart&)> trip;
    std::function<void(const EventRow&)> event;
};

}  // namespace minaton
