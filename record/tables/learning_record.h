// What the teacher reads and keeps in a learning record, the same for this computer's file and
// the school's server: the trips and their events, the class list, the errand cards and the
// register levels. Every method throws RecordFailure.
#pragma once

#include <QDateTime>
#include <QString>
#include <vector>

#include "record/class_list/class_list.h"
#include "record/class_list/school_roster.h"
#include "record/practice/errand_cards.h"
#include "record/trips/trip_record.h"

namespace minaton {

class LearningRecord {
public:
    virtual ~LearningRecord() = default;

    // Everything kept, trips by their start and events in order.
    virtual std::vector<TripStart> Trips() const = 0;
    virtual std::vector<EventRow> Events() const = 0;
    // Changes whenever a trip or an event is added or removed; cheap to ask.
    virtual QString Version() const = 0;
    // Gives `sink` the trips and events added since `mark`, a page at a time, and moves the
    // mark on.
    virtual void ReadSince(ReadMark& mark, const RowSink& sink) const = 0;
    // The ids of the trips begun at `since` or later (every trip without it), by start.
    virtual std::vector<QString> TripIds(const QDateTime& since = {}) const = 0;
    // The trips with these ids, in that order, each with all its events.
    virtual std::vector<TripRecord> TripsWithEvents(const std::vector<QString>& ids) const = 0;
    // Removes the pupil's trips and their events; the number of trips removed.
    virtual int DeletePupil(const QString& pupil) = 0;

    // The class list by position, and pupils added or changed in it, all or none.
    virtual std::vector<ClassPupil> ClassPupils() const = 0;
    virtual void SaveClassPupils(const std::vector<ClassPupil>& pupils) = 0;
    // What is known of the school's roster the list was taken from, and pupils changed with
    // what is known after, all or none.
    virtual RosterMemory Roster() const = 0;
    virtual void SaveClassPupils(const std::vector<ClassPupil>& pupils,
                                 const RosterMemory& roster) = 0;
    // The teacher's errand cards and register levels, and those changed, all or none.
    virtual std::vector<ErrandCard> ErrandCards() const = 0;
    virtual std::vector<RegisterLevel> RegisterLevels() const = 0;
    virtual void SaveErrandCards(const std::vector<ErrandCard>& cards) = 0;
    virtual void SaveRegisterLevels(const std::vector<RegisterLevel>& levels) = 0;
};

}  // namespace minaton
