// The learning record on this computer: an SQLite database in the data folder, which only ever
// grows (a trip and its events are added, never changed), so that every record can be sent to
// a school server as it is.
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <stdexcept>
#include <vector>

namespace minaton {

// The record's file in the data folder (the working directory).
inline const QString kRecordFile = QStringLiteral("learning-record.sqlite");

class RecordFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Who made a trip, where and when it began. `id` is unique across every computer.
struct TripStart {
    QString id;
    QString pupil;
    QString computer;
    QString shop;  // the program: "grocer"
    QDateTime started;
};

// One event of a trip, numbered from 1 in the order it happened. `id` is unique too.
struct EventRow {
    QString id;
    QString tripId;
    int sequence = 0;
    QDateTime at;
    QString kind;
    QJsonObject detail;
};

class RecordStore {
public:
    // Opens the record at `path`, making it the first time. Throws RecordFailure.
    explicit RecordStore(const QString& path);
    ~RecordStore();
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    // Adding what is already there (the same id) changes nothing. Throw RecordFailure.
    void AddTrip(const TripStart& trip);
    void AddEvent(const EventRow& event);

    // Everything kept, trips by their start and events in order. Throw RecordFailure.
    std::vector<TripStart> Trips() const;
    std::vector<EventRow> Events() const;

    // Changes whenever a trip or an event is added or removed; cheap to ask.
    QString Version() const;

    // What the school server has not confirmed yet, and the note that it has.
    std::vector<TripStart> UnsentTrips() const;
    std::vector<EventRow> UnsentEvents() const;
    void MarkSent(const std::vector<QString>& ids);
    int UnsentCount() const;

    // Removes the pupil's trips and their events; the number of trips removed.
    int DeletePupil(const QString& pupil);

private:
    QString connection_;
};

}  // namespace minaton
