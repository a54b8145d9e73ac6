// The learning record on the school's PostgreSQL server, reached through a service of libpq's
// service file, so that no password is kept in the project's settings.
#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <set>
#include <vector>

#include "record/files/record_failure.h"
#include "record/store/record_store.h"
#include "record/tables/learning_record.h"
#include "record/tables/trip_columns.h"

namespace minaton {

// The server's tables this build needs (server_schema.sql brings older ones up to it), and
// those that keep the class list: a server not yet brought up to them still takes the trips.
inline constexpr int kServerSchemaVersion = 2;
inline constexpr int kClassListSchemaVersion = 3;
inline constexpr int kPracticeSchemaVersion = 4;  // errand cards and register levels
inline constexpr int kRosterSchemaVersion = 6;    // the teacher's notes of the school's roster

// Whether `service` can only name a service (letters, digits, "-", "_", "."), and never add
// other connection settings.
bool IsServiceName(const QString& service);

// A pupil whose trips the teacher deleted on the server: the server refuses that pupil's trips
// begun before `deletedAt`, and every computer removes them from its own record.
struct ServerDeletion {
    qint64 id = 0;
    QString pupilDigest;  // PupilDigest of the name
    QDateTime deletedAt;  // on the server's clock
};

class SchoolServer : public LearningRecord {
public:
    // Connects to `service` and checks that its tables are of kServerSchemaVersion or newer.
    // Throws RecordFailure.
    explicit SchoolServer(const QString& service);
    ~SchoolServer() override;
    SchoolServer(const SchoolServer&) = delete;
    SchoolServer& operator=(const SchoolServer&) = delete;

    // Adds the trip and its events in one transaction; what the server has already, or has
    // deleted, is skipped. `sentAt` is this computer's clock now, from which the server learns
    // how far that clock is off. The rows the server refuses for what they hold, the others
    // added all the same; throws RecordFailure when the server is away, busy or pausing.
    std::vector<RowRefusal> Add(const UnsentTrip& trip, const QDateTime& sentAt);

    // The server's clock now.
    QDateTime Now() const;
    // The deletions after the one numbered `after`, oldest first.
    std::vector<ServerDeletion> DeletionsSince(qint64 after) const;

    // For the teacher's role, on the server's clock. Throw RecordFailure.
    std::vector<TripStart> Trips() const override;
    std::vector<EventRow> Events() const override;
    // Changes whenever a trip or an event is added or removed.
    QString Version() const override;
    // As RecordStore::ReadSince, by the time rows arrived, on the server's clock.
    void ReadSince(ReadMark& mark, const RowSink& sink) const override;
    std::vector<QString> TripIds(const QDateTime& since = {}) const override;
    std::vector<TripRecord> TripsWithEvents(const std::vector<QString>& ids) const override;
    int DeletePupil(const QString& pupil) override;

    // The class list: read by every role (none from tables older than kClassListSchemaVersion),
    // kept by the teachers' (not in such tables). Throw RecordFailure.
    std::vector<ClassPupil> ClassPupils() const override;
    void SaveClassPupils(const std::vector<ClassPupil>& pupils) override;
    // Known to the teacher's role alone (nothing from tables older than kRosterSchemaVersion).
    RosterMemory Roster() const override;
    void SaveClassPupils(const std::vector<ClassPupil>& pupils,
                         const RosterMemory& roster) override;
    // The errand cards and register levels, likewise (none from tables older than
    // kPracticeSchemaVersion). Throw RecordFailure.
    std::vector<ErrandCard> ErrandCards() const override;
    std::vector<RegisterLevel> RegisterLevels() const override;
    void SaveErrandCards(const std::vector<ErrandCard>& cards) override;
    void SaveRegisterLevels(const std::vector<RegisterLevel>& levels) override;

private:
    // How this server's tables take and give the trips' columns.
    Dialect Here() const;
    // The trip's columns as TripOf reads them.
    QString TripColumnList() const;
    void NeedTables(int version, const char* what) const;
    // Adds the rows in one transaction; with `refused`, each row the server refuses is noted
    // there and the rest added.
    void AddRows(const UnsentTrip& trip, const QDateTime& sentAt, std::vector<RowRefusal>* refused);
    // Runs `write` in one transaction.
    void Writing(const std::function<void(const QSqlDatabase&)>& write);

    QString connection_;
    int tables_ = 0;  // the version of the server's tables
};

// Applies the server's new deletions to `local`, then sends what `local` has not sent yet,
// trip by trip; the number of records sent. A row that the server refuses, or would refuse, is
// set aside in `local` and reported once a trip, and never holds up the rows after it; `more` is
// asked between trips whether to go on. Throws RecordFailure when the server is away or busy.
int SendUnsent(RecordStore& local, SchoolServer& server, const std::function<bool()>& more = {});

}  // namespace minaton
