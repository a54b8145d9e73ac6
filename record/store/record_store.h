// The learning record on this computer: an SQLite database in the data folder, which only ever
// grows (a trip and its events are added, never changed), so that every record can be sent to
// a school server as it is. Several programs write it at once: WAL journal, a busy timeout,
// and one connection per RecordStore, made and used on one thread.
#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <set>
#include <span>
#include <vector>

#include "record/files/record_failure.h"
#include "record/tables/learning_record.h"
#include "record/trips/trip_record.h"

namespace minaton {

// The record's file in the data folder (the working directory).
inline const QString kRecordFile = QStringLiteral("learning-record.sqlite");

// The layout of the record this build writes (PRAGMA user_version); older ones are brought up
// to it when opened.
inline constexpr int kRecordSchemaVersion = 5;

// The record's file is damaged (SQLite's check failed, or it is no database at all).
class DamagedRecord : public RecordFailure {
public:
    using RecordFailure::RecordFailure;
};

// A row the school server will not take, and why.
struct RowRefusal {
    QString id;
    QString reason;
};

class RecordStore : public LearningRecord {
public:
    enum class Check { None, Daily };

    // Opens the record at `path`, making it the first time and bringing an older one up to
    // date. Refuses a record whose files are links, pipes, devices or folders, and one written
    // by a newer version. With Check::Daily a record not yet found sound today is checked, and
    // a damaged one throws DamagedRecord.
    // Throws RecordFailure.
    explicit RecordStore(const QString& path, Check check = Check::None);
    ~RecordStore() override;
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    // Adding what is already there (the same id) changes nothing; an event of a trip deleted
    // here is not kept. Throw RecordFailure.
    void AddTrip(const TripStart& trip);
    void AddEvent(const EventRow& event);
    // Trips and events from elsewhere (a pending file), all or nothing; false, with nothing
    // added, when `more` said to stop before the end. Throws RecordRefused for a row the
    // record's constraints refuse.
    bool AddAll(std::span<const TripStart> trips, std::span<const EventRow> events,
                const std::function<bool()>& more = {});
    // Whether the record has the trip, or had it until the teacher deleted it.
    bool KnowsTrip(const QString& id) const;
    // Whether another event holds the number of `event` in its trip.
    bool NumberTaken(const EventRow& event) const;

    // Everything kept, trips by their start and events in order. Throw RecordFailure.
    std::vector<TripStart> Trips() const override;
    std::vector<EventRow> Events() const override;

    // Changes whenever a trip or an event is added or removed; cheap to ask.
    QString Version() const override;

    // Gives `sink` the trips and events added since `mark`, a page at a time, and moves the
    // mark on; `mark.trips` becomes the number of trips now (fewer than were seen and added:
    // some were deleted).
    void ReadSince(ReadMark& mark, const RowSink& sink) const override;
    // The ids of the trips begun at `since` or later (every trip without it), by start.
    std::vector<QString> TripIds(const QDateTime& since = {}) const override;
    // The trips with these ids, in that order, each with all its events; read a page at a
    // time.
    std::vector<TripRecord> TripsWithEvents(const std::vector<QString>& ids) const override;

    // Up to `most` trips with anything the school server has not confirmed, read as one
    // snapshot: each with the events of it still to send.
    std::vector<UnsentTrip> Unsent(int most) const;
    void MarkSent(const std::vector<QString>& ids);
    // Takes the rows out of what is to send, keeping them and why the server refuses them.
    void SetAside(const std::vector<RowRefusal>& rows);
    // Whether the row with `id` was set aside.
    bool IsSetAside(const QString& id) const;
    int UnsentCount() const;

    // Removes the pupil's trips and their events; the number of trips removed. Events of
    // those trips that arrive later are not kept.
    int DeletePupil(const QString& pupil) override;
    // Removes the trips begun before `before` by the pupils whose name has the digest
    // `pupilDigest` (see PupilDigest); the number removed.
    int DeleteTripsBefore(const QString& pupilDigest, const QDateTime& before);

    // The class list, by position; and pupils added or changed in it, all or none. Throw
    // RecordFailure.
    std::vector<ClassPupil> ClassPupils() const override;
    void SaveClassPupils(const std::vector<ClassPupil>& pupils) override;
    RosterMemory Roster() const override;
    void SaveClassPupils(const std::vector<ClassPupil>& pupils,
                         const RosterMemory& roster) override;
    // The list made exactly `pupils` (the school server's, kept here for when it is away).
    void ReplaceClassPupils(const std::vector<ClassPupil>& pupils);

    // The teacher's errand cards and register levels; those changed, all or none; and both made
    // exactly the school server's. Throw RecordFailure.
    std::vector<ErrandCard> ErrandCards() const override;
    void SaveErrandCards(const std::vector<ErrandCard>& cards) override;
    std::vector<RegisterLevel> RegisterLevels() const override;
    void SaveRegisterLevels(const std::vector<RegisterLevel>& levels) override;
    void ReplacePractice(const std::vector<ErrandCard>& cards,
                         const std::vector<RegisterLevel>& levels);
    // The cards the pupil bought as they asked, on a trip of theirs kept here: by the class
    // list's id when there is one, else by name.
    std::set<QString> ErrandCardsDone(const QString& pupil, const QString& pupilId) const;

    // A small note kept in the record ("server-deletions": the last deletion applied).
    QString Note(const QString& key) const;
    void SetNote(const QString& key, const QString& value);

private:
    int RemoveTrips(const std::vector<QString>& ids);

    QString connection_;
};

// The hexadecimal SHA-256 of the pupil's name in UTF-8, by which the school server names a
// deleted pupil to the pupils' computers.
QString PupilDigest(const QString& pupil);

// Moves a damaged record and its WAL aside, renamed with the date; the new name.
QString MoveDamagedRecordAside(const QString& path);

}  // namespace minaton
