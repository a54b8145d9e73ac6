// Where the teacher's program reads the learning record: the school server when one is set,
// else this computer's own file; and the record written out as CSV.
#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <vector>

#include "record/class_list/class_list.h"
#include "record/class_list/school_roster.h"
#include "record/practice/errand_cards.h"
#include "record/practice/errand_import.h"
#include "record/server/school_server.h"
#include "record/settings/class_settings.h"
#include "record/trips/trip_record.h"

class QSaveFile;

namespace minaton {

class TeacherRecord {
public:
    explicit TeacherRecord(const ClassSettings& settings);
    ~TeacherRecord();

    bool FromServer() const { return !service_.isEmpty(); }
    // Asked from any thread as the program ends: a merge of pending files stops at once.
    void EndSoon() { ending_ = true; }
    // For the teacher: "この計算機の記録" or the server's service.
    QString Where() const;

    // Every trip it can see by start, or the trips with `ids` in that order, each with its
    // events; read a page at a time, so that a year is never held whole. Throw RecordFailure.
    using TripsTaker = std::function<void(std::vector<TripRecord>&& trips)>;
    void EachTrip(const TripsTaker& take);
    void EachTrip(const std::vector<QString>& ids, const TripsTaker& take);
    // What was added since `mark`, row by row; and the trips with these ids, whole. Throw
    // RecordFailure.
    void ReadSince(ReadMark& mark, const RowSink& sink);
    std::vector<TripRecord> TripsWithEvents(const std::vector<QString>& ids);
    // The trips begun at `since` or later, each with its events. Throws RecordFailure.
    std::vector<TripRecord> TripsSince(const QDateTime& since);
    // Changes whenever what EachTrip() gives changes; cheap to ask. Throws RecordFailure.
    QString Version();
    // Removes the pupil's trips from the server (when set) and from this computer's file.
    // Throws RecordFailure. The number of trips removed.
    int DeletePupil(const QString& pupil);
    // The class list where the record is read, and pupils added to it or changed, all or none.
    // Throw RecordFailure.
    std::vector<ClassPupil> ClassPupils();
    void SaveClassPupils(const std::vector<ClassPupil>& pupils);
    // Takes in the class list at `path`, all or nothing: a teacher's list, or the class `wanted`
    // of a school's roster (the folder or one of its files; empty: the class chosen before, or
    // its only one). The number of pupils added or changed, and the roster's class in `taken`;
    // or the problem in `problem` and nothing changed. Throws RecordFailure.
    std::size_t ImportClass(const QString& path, const QString& wanted, QString* problem,
                            QString* taken);
    // What is known of the roster the list was last taken from. Throws RecordFailure.
    RosterMemory Roster();
    // The errand cards and register levels where the record is read, and those changed, all or
    // none. Throw RecordFailure.
    std::vector<ErrandCard> ErrandCards();
    void SaveErrandCards(const std::vector<ErrandCard>& cards);
    std::vector<RegisterLevel> RegisterLevels();
    void SaveRegisterLevels(const std::vector<RegisterLevel>& levels);
    // Takes in the errand cards of the CSV file at `path` for the class, all or nothing: the
    // number of cards added or changed, or the file's problem in `problem` (and nothing
    // changed). Throws RecordFailure.
    std::size_t ImportErrands(const QString& path, QString* problem);
    // Records on this computer the server has not confirmed yet (0 without a server).
    int UnsentHere() const;

private:
    // Runs `read` on the record read: the school server or this computer's file (nothing when
    // it is absent), each kept open between calls and opened afresh after a failure.
    template <typename Read>
    auto Reading(Read read);
    // Runs `keep` with the record where it is read, made on this computer if it is not yet.
    template <typename Keep>
    void Keeping(const Keep& keep);

    const QString service_;
    const bool sendsToServer_;
    std::atomic<bool> ending_{false};
    std::unique_ptr<RecordStore> local_;
    std::unique_ptr<SchoolServer> server_;
};

// Every shop's items by the shop's program name, as an errand card names them.
ShopItems EveryShopsItems();

// The pupils of the class list by id, so that a trip goes by its pupil's present name.
using PupilNames = std::map<QString, QString>;
PupilNames NamesOf(const std::vector<ClassPupil>& list);

// The record as CSV: UTF-8 with a byte-order mark, so that spreadsheet programs read the
// Japanese; one line per event, and one for a trip that has none yet.
QByteArray TripsCsv(const std::vector<TripRecord>& trips, const PupilNames& names = {});

// A file an export writes: what was at its path is replaced only when the file is finished
// whole, and never through a device, a pipe or a folder standing there.
class ExportFile {
public:
    ExportFile(const QString& path, const QByteArray& head);
    ~ExportFile();
    bool Open() const;
    // A write that fails spoils the file: Finish() then says why.
    void Write(const QByteArray& bytes);
    // False, with the problem in words, when the file could not be written.
    bool Finish(QString* problem);

private:
    // Keeps why the first write failed, before anything else can change it.
    void Spoilt();

    std::unique_ptr<QSaveFile> file_;
    bool notAFile_ = false;
    int writeErrno_ = 0;
    QString writeError_;
};

// The CSV written to a file a few trips at a time, each lot turned into lines on a thread of
// its own while the next is read. What was at `path` is replaced only when Finish() succeeds.
class TripsCsvFile {
public:
    explicit TripsCsvFile(const QString& path, PupilNames names = {});
    ~TripsCsvFile();
    void Add(std::vector<TripRecord>&& trips);
    int Trips() const { return trips_; }
    // False when the file could not be opened: Finish() says why, and nothing need be read.
    bool Writable() const;
    // False, with the problem in words, when the file could not be written.
    bool Finish(QString* problem);

private:
    void WaitForLots();

    ExportFile file_;
    std::future<void> lot_;
    const PupilNames names_;
    int trips_ = 0;
};

}  // namespace minaton
