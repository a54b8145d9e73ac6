/*
 * Keeps the learning record on the school's PostgreSQL server through Qt SQL's QPSQL driver, with
 * one named connection for each SchoolServer. Every server error passes through Fail, which throws
 * RecordRefused for a fault in the row itself and RecordFailure for anything to be tried again
 * later. SendUnsent drives a send: it first applies the server's deletions to the local store,
 * shifted by the clock offset, then takes unsent trips in batches and drops what local checks
 * reject. It passes the rest to Add, sets refused rows aside and marks the others sent. Reads go
 * through the *_on_server_clock views, and features of newer tables check tables_ against the
 * schema version constants.
 */
#include "record/server/school_server.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>
#include <unordered_set>

#include "record/files/record_problems.h"
#include "record/tables/list_rows.h"
#include "record/tables/sql_statement.h"
#include "record/tables/trip_columns.h"
#include "record/trips/trip_checks.h"

namespace minaton {

namespace {

// A server that cannot be reached must not keep a sender waiting long.
constexpr int kConnectSeconds = 3;
// How many unsent trips SendUnsent asks the local store for at a time; it asks again until the
// store hands back none or `more` says stop.
constexpr int kTripsARound = 20;
// Rows per page in ReadSince; a page of exactly this many makes another query, so a last page of
// exactly 2000 rows costs one more, empty, query.
constexpr int kReadingPage = 2000;
// Rows that arrived within this many seconds before the server's now are remembered by id, and the
// next reading starts no later than that point; turned into microseconds in ReadSince as 60 *
// 1000000.
constexpr int kLateArrivalSeconds = 60;
// The local store's note holding the id of the last server deletion applied; SendUnsent reads it
// as a number and rewrites it after each deletion.
const QString kDeletionsNote = QStringLiteral("server-deletions");

[[noreturn]] void Fail(const QString& what, const QSqlError& error) {
    const std::string text =
        (QStringLiteral("school server: ") + what + QStringLiteral(": ") + error.text().trimmed())
            .toStdString();
    // What is wrong with the row: its data (class 22), the checks (class 23), a right it lacks
    // (42501, row security among them). Every other failure (away, busy, a pause for too many
    // rows) passes, and the row is sent again.
    const QString state = error.nativeErrorCode();
    // Only the SQLSTATE's text is compared: a code such as "23514" begins with "23" and is
    // refused, while one such as "08006" matches none of the three tests and becomes a
    // RecordFailure.
    if (state.startsWith(QStringLiteral("22")) || state.startsWith(QStringLiteral("23")) ||
        state == QLatin1String("42501")) {
        throw RecordRefused(text);
    }
    throw RecordFailure(text);
}

// Every statement's error is handed to Fail, so callers see only RecordRefused or RecordFailure.
QSqlQuery Run(const QSqlDatabase& database, const QString& sql, const QVariantList& values = {}) {
    return RunStatement(database, sql, values, Fail);
}

// A statement the server does not prepare, run as it is.
void RunAsItIs(const QSqlDatabase& database, const QString& sql) {
    // Used for savepoints and SET TRANSACTION, which take no bound values; a failure here also
    // goes through Fail.
    if (QSqlQuery query(database); !query.exec(sql)) Fail(sql, query.lastError());
}

// The text bound to each ?::timestamptz placeholder, with milliseconds; it is also handed to the
// Dialect as its stamp function.
QString Stamp(const QDateTime& time) { return time.toString(Qt::ISODateWithMs); }

// The rows of `trip` the server would refuse: all of them when the trip itself would be (or was
// set aside before), else each event on its own.
std::vector<RowRefusal> RefusedHere(const UnsentTrip& trip, bool tripAside) {
    // An empty reason means the trip's own row passes the local checks.
    QString why = tripAside ? QStringLiteral("its trip was refused") : WhyTripRefused(trip.start);
    std::vector<RowRefusal> refused;
    if (!why.isEmpty()) {
        refused.push_back({trip.start.id, why});
        // A refused trip takes every one of its events with it, each under the trip's reason.
        for (const EventRow& event : trip.events) refused.push_back({event.id, why});
        return refused;
    }
    for (const EventRow& event : trip.events) {
        // The trip passed, so each event is judged only by its own checks.
        if (why = WhyEventRefused(event); !why.isEmpty()) refused.push_back({event.id, why});
    }
    return refused;
}

// `trip` without the rows refused; no trip at all when its own row is.
UnsentTrip Without(const UnsentTrip& trip, const std::vector<RowRefusal>& refused) {
    const auto isRefused = [&](const QString& id) {
        return std::any_of(refused.begin(), refused.end(),
                           [&](const RowRefusal& row) { return row.id == id; });
    };
    // A default UnsentTrip has an empty start.id, which SendUnsent tests to skip Add for the whole
    // trip.
    if (isRefused(trip.start.id)) return {};
    UnsentTrip rest{trip.start, {}};
    std::copy_if(trip.events.begin(), trip.events.end(), std::back_inserter(rest.events),
                 [&](const EventRow& event) { return !isRefused(event.id); });
    return rest;
}

// Server timestamps are turned into this computer's local time before they leave this file.
QDateTime TimeOf(const QVariant& value) { return value.toDateTime().toLocalTime(); }

// A time as whole microseconds since 1970, exactly as the server keeps it.
QString Microseconds(const QString& time) {
    // `time` is pasted into the SQL as text, so it must be an expression such as now() or a column
    // name; one and a half seconds after 1970 gives 1500000.
    return QStringLiteral("(extract(epoch FROM %1) * 1000000)::bigint").arg(time);
}

}  // namespace

bool IsServiceName(const QString& service) {
    // Anchored, with at least one character: "school" matches, while "a b" or "x;host=y" fail,
    // because neither " ", ";" nor "=" is allowed, so nothing can be added to the options built
    // from it.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9_.-]+$"));
    return name.match(service).hasMatch();
}

// The UUID in the name gives every SchoolServer a Qt connection of its own, so several can be open
// at once.
SchoolServer::SchoolServer(const QString& service)
    : connection_(QStringLiteral("server-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    if (!IsServiceName(service)) {
        throw RecordFailure(
            ("school server: \"" + service + "\" is no service name").toStdString());
    }
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection_);
    // Invalid when Qt has no QPSQL driver; the registration just made is removed before throwing.
    if (!database.isValid()) {
        QSqlDatabase::removeDatabase(connection_);
        throw RecordFailure("school server: no PostgreSQL driver for Qt SQL");
    }
    // Qt's QPSQL options are separated by ";"; the service from libpq's service file supplies
    // host, user and password.
    database.setConnectOptions(
        QStringLiteral("service=%1;connect_timeout=%2").arg(service).arg(kConnectSeconds));
    try {
        if (!database.open()) Fail(service, database.lastError());
        QSqlQuery version(database);
        // If the query fails or returns no row, tables_ keeps its value, and the check below
        // decides with that.
        if (version.exec(QStringLiteral("SELECT max(version) FROM minaton_schema")) &&
            version.next()) {
            tables_ = version.value(0).toInt();
        }
        if (tables_ < kServerSchemaVersion) {
            throw RecordFailure(QStringLiteral("school server: its tables are older than version "
                                               "%1; run server_schema.sql on it again")
                                    .arg(kServerSchemaVersion)
                                    .toStdString());
        }
    } catch (...) {
        // This local handle is let go first, so it does not hold the connection while
        // CloseConnection removes it.
        database = QSqlDatabase();
        CloseConnection(connection_);
        throw;
    }
}

SchoolServer::~SchoolServer() { CloseConnection(connection_); }

// The first try has no savepoints. When it is refused, AddRows has already rolled back, and the
// trip is sent again row by row, collecting refusals. A RecordFailure from either try reaches the
// caller.
std::vector<RowRefusal> SchoolServer::Add(const UnsentTrip& trip, const QDateTime& sentAt) {
    try {
        AddRows(trip, sentAt, nullptr);
        return {};
    } catch (const RecordRefused&) {
        // Which rows: sent again one by one, each kept or refused on its own.
    }
    std::vector<RowRefusal> refused;
    AddRows(trip, sentAt, &refused);
    return refused;
}

void SchoolServer::AddRows(const UnsentTrip& trip, const QDateTime& sentAt,
                           std::vector<RowRefusal>* refused) {
    // False: an existing connection is taken as it is, not opened here.
    QSqlDatabase database = QSqlDatabase::database(connection_, false);
    if (!database.transaction()) Fail(QStringLiteral("BEGIN"), database.lastError());
    // With `refused`, each row behind a savepoint of its own.
    const auto add = [&](const QString& id, const QString& sql, const QVariantList& values) {
        if (refused == nullptr) {
            Run(database, sql, values);
            return;
        }
        // After ROLLBACK TO SAVEPOINT the savepoint still exists, so it is released on both paths.
        // A RecordFailure skips the release and reaches the outer catch, which rolls back
        // everything.
        RunAsItIs(database, QStringLiteral("SAVEPOINT row"));
        try {
            Run(database, sql, values);
        } catch (const RecordRefused& refusal) {
            RunAsItIs(database, QStringLiteral("ROLLBACK TO SAVEPOINT row"));
            refused->push_back({id, QString::fromUtf8(refusal.what())});
        }
        RunAsItIs(database, QStringLiteral("RELEASE SAVEPOINT row"));
    };
    try {
        // The trip goes with every send of its events: a row the server has is skipped, and
        // an event never arrives without its trip.
        const TripStart& start = trip.start;
        // A server of older tables takes the trip by the pupil's name alone.
        const Dialect dialect = Here();
        // Sent before its events; the sending time is appended last to match the trailing
        // ?::timestamptz placeholder.
        add(start.id,
            QStringLiteral("INSERT INTO trips (%1, sent_at) VALUES (%2, ?::timestamptz) "
                           "ON CONFLICT DO NOTHING")
                .arg(InsertColumns(TripColumns(), dialect),
                     InsertPlaceholders(TripColumns(), dialect)),
            InsertValues(TripColumns(), dialect, start) << Stamp(sentAt));
        // Built once and bound anew for each event.
        const QString insertEvent =
            QStringLiteral(
                "INSERT INTO events (%1, sent_at) VALUES (%2, ?::timestamptz) "
                "ON CONFLICT DO NOTHING")
                .arg(InsertColumns(EventColumns(), dialect),
                     InsertPlaceholders(EventColumns(), dialect));
        for (const EventRow& event : trip.events) {
            add(event.id, insertEvent,
                InsertValues(EventColumns(), dialect, event) << Stamp(sentAt));
        }
    } catch (...) {
        // A refused row in savepoint mode never reaches here; any other throw undoes the whole
        // trip.
        database.rollback();
        throw;
    }
    // A refusal at COMMIT is also a RecordRefused, so Add's first try then falls back to row by
    // row.
    if (!database.commit()) Fail(QStringLiteral("COMMIT"), database.lastError());
}

QDateTime SchoolServer::Now() const {
    QSqlQuery query =
        Run(QSqlDatabase::database(connection_, false), QStringLiteral("SELECT now()"));
    // With no row, this computer's own clock is returned, and SendUnsent then sees no offset.
    return query.next() ? TimeOf(query.value(0)) : QDateTime::currentDateTime();
}

std::vector<ServerDeletion> SchoolServer::DeletionsSince(qint64 after) const {
    // Ascending ids above `after`, so a caller that notes each id as it applies it can resume
    // after the last one.
    QSqlQuery query = Run(QSqlDatabase::database(connection_, false),
                          QStringLiteral("SELECT id, pupil_digest, deleted_at FROM deletions "
                                         "WHERE id > ? ORDER BY id"),
                          {after});
    std::vector<ServerDeletion> deletions;
    while (query.next()) {
        deletions.push_back(
            {query.value(0).toLongLong(), query.value(1).toString(), TimeOf(query.value(2))});
    }
    return deletions;
}

std::vector<TripStart> SchoolServer::Trips() const {
    QSqlQuery query = Run(QSqlDatabase::database(connection_, false),
                          QStringLiteral("SELECT %1 FROM trips_on_server_clock "
                                         "ORDER BY started_at, id")
                              .arg(TripColumnList()));
    return ReadTrips(query);
}

std::vector<EventRow> SchoolServer::Events() const {
    // The join with trips puts events in their trip's order, then by sequence; their columns are
    // prefixed with "e".
    QSqlQuery query =
        Run(QSqlDatabase::database(connection_, false),
            QStringLiteral("SELECT %1 FROM events_on_server_clock e JOIN trips t ON t.id = "
                           "e.trip_id ORDER BY t.started_at, t.id, e.sequence")
                .arg(ColumnList(EventColumns(), Here(), QStringLiteral("e"))));
    return ReadEvents(query);
}

QString SchoolServer::Version() const {
    QSqlQuery query =
        Run(QSqlDatabase::database(connection_, false),
            QStringLiteral("SELECT (SELECT count(*) FROM trips), (SELECT count(*) "
                           "FROM events), (SELECT max(received_at) FROM events)::text"));
    return FirstRowJoined(query);
}

void SchoolServer::ReadSince(ReadMark& mark, const RowSink& sink) const {
    QSqlDatabase database = QSqlDatabase::database(connection_, false);
    if (!database.transaction()) Fail(QStringLiteral("BEGIN"), database.lastError());
    try {
        // PostgreSQL takes this only before the first query of the transaction, so the counts and
        // every page see one snapshot.
        RunAsItIs(database, QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
        qint64 stillOpenSince = 0;
        {
            QSqlQuery counts =
                Run(database, QStringLiteral("SELECT (SELECT count(*) FROM trips), (SELECT "
                                             "coalesce(max(id), 0) FROM deletions), %1")
                                  .arg(Microseconds(QStringLiteral("now()"))));
            counts.next();
            mark.trips = counts.value(0).toLongLong();
            mark.deletion = counts.value(1).toLongLong();
            // The server's now less 60 s, in microseconds: a now of 1000000000000 gives
            // 999940000000.
            stillOpenSince = counts.value(2).toLongLong() - kLateArrivalSeconds * 1000000;
        }
        // Copies, so lastTrip, lastEvent, lately and stillOpenSince change in `mark` only after
        // both readings succeed; trips and deletion are already set above.
        Arrival lastTrip = mark.lastTrip;
        Arrival lastEvent = mark.lastEvent;
        std::unordered_set<QString> lately;
        const auto pages = [&](const QString& columns, const QString& view, int arrivedAt,
                               Arrival& last, const auto& take) {
            // A transaction open at the last reading may yet commit rows stamped before the last
            // row seen: they are read again from when the oldest of those may have begun, and
            // what was seen of them skipped. Long after the last arrival, that is nothing.
            Arrival after = last;
            // Start from the earlier of the last row seen and the previous reading's open point,
            // given as an Arrival with only its time set.
            if (const Arrival open{.at = mark.stillOpenSince}; open < after) after = open;
            for (bool more = true; more;) {
                QSqlQuery rows = Run(
                    database,
                    QStringLiteral("SELECT %1, %2 FROM %3 WHERE (received_at, id) > (timestamptz "
                                   "'epoch' + ?::bigint * interval '1 microsecond', ?::uuid) "
                                   "ORDER BY received_at, id LIMIT %4")
                        .arg(columns, Microseconds(QStringLiteral("received_at")), view,
                             QString::number(kReadingPage)),
                    {after.at, after.id});
                int count = 0;
                while (rows.next()) {
                    ++count;
                    // arrivedAt indexes the microseconds column appended after the listed columns,
                    // and column 0 is the id; `after` moves to each row so the next page starts
                    // past it.
                    after = {rows.value(arrivedAt).toLongLong(), rows.value(0).toString()};
                    if (after.at >= stillOpenSince) lately.insert(after.id);
                    // Ids kept in the previous reading's lately set were already given to the sink
                    // and are skipped.
                    if (mark.lately.count(after.id) == 0) take(rows);
                }
                more = count == kReadingPage;
            }
            // `last` only moves forward, even when the reading began earlier because of the open
            // point.
            if (last < after) last = after;
        };
        // When each row arrived comes after its columns.
        pages(TripColumnList(), QStringLiteral("trips_on_server_clock"), int(TripColumns().size()),
              lastTrip, [&](const QSqlQuery& row) { sink.trip(TripOf(row)); });
        pages(ColumnList(EventColumns(), Here()), QStringLiteral("events_on_server_clock"),
              int(EventColumns().size()), lastEvent,
              [&](const QSqlQuery& row) { sink.event(EventOf(row)); });
        mark.lastTrip = std::move(lastTrip);
        mark.lastEvent = std::move(lastEvent);
        mark.stillOpenSince = stillOpenSince;
        mark.lately = std::move(lately);
    } catch (...) {
        database.rollback();
        throw;
    }
    // The transaction only read, so its commit result is not checked.
    database.commit();
}

std::vector<QString> SchoolServer::TripIds(const QDateTime& since) const {
    QSqlQuery query =
        Run(QSqlDatabase::database(connection_, false),
            QStringLiteral("SELECT id::text FROM trips_on_server_clock WHERE started_at >= "
                           "coalesce(?::timestamptz, '-infinity') ORDER BY started_at, id"),
            {since.isValid() ? QVariant(Stamp(since)) : QVariant(QMetaType(QMetaType::QString))});
    return ReadFirstColumn(query);
}

std::vector<TripRecord> SchoolServer::TripsWithEvents(const std::vector<QString>& ids) const {
    const QSqlDatabase database = QSqlDatabase::database(connection_, false);
    return TripsInPages(ids, [&](const std::vector<QString>& page, auto& trips, auto& events) {
        // One array of ids, bound as a value; only ids of the right form go in it.
        QStringList uuids;
        for (const QString& id : page) {
            // Ids that do not parse as UUIDs are dropped: a page of "abc" and one valid id gives
            // "{id}", and an empty page gives "{}", which matches nothing.
            if (!QUuid::fromString(id).isNull()) uuids << id;
        }
        const QString array = QLatin1Char('{') + uuids.join(QLatin1Char(',')) + QLatin1Char('}');
        QSqlQuery tripRows =
            Run(database,
                QStringLiteral("SELECT %1 FROM trips_on_server_clock WHERE id = ANY(?::uuid[])")
                    .arg(TripColumnList()),
                {array});
        trips = ReadTrips(tripRows);
        QSqlQuery eventRows =
            Run(database,
                QStringLiteral("SELECT %1 FROM events_on_server_clock WHERE trip_id = "
                               "ANY(?::uuid[]) ORDER BY trip_id, sequence")
                    .arg(ColumnList(EventColumns(), Here())),
                {array});
        events = ReadEvents(eventRows);
    });
}

int SchoolServer::DeletePupil(const QString& pupil) {
    // Leaves the server's deletion record, which every computer applies to its own copy.
    QSqlQuery query = Run(QSqlDatabase::database(connection_, false),
                          QStringLiteral("SELECT minaton_delete_pupil(?)"), {pupil});
    // The function's first column as a count, or 0 when no row comes back.
    return query.next() ? query.value(0).toInt() : 0;
}

Dialect SchoolServer::Here() const {
    // The Dialect of this connection's tables, used to choose columns and placeholders.
    return {.server = true, .serverTables = tables_, .stamp = Stamp};
}

QString SchoolServer::TripColumnList() const { return ColumnList(TripColumns(), Here()); }

void SchoolServer::NeedTables(int version, const char* what) const {
    // Saves on older tables throw this RecordFailure, while the matching reads return nothing.
    if (tables_ >= version) return;
    throw RecordFailure(QStringLiteral("school server: its tables keep no %1 before "
                                       "version %2; run server_schema.sql on it again")
                            .arg(QString::fromLatin1(what))
                            .arg(version)
                            .toStdString());
}

// All of `write` commits together or, on any throw, is rolled back and the throw passes on.
void SchoolServer::Writing(const std::function<void(const QSqlDatabase&)>& write) {
    QSqlDatabase database = QSqlDatabase::database(connection_, false);
    if (!database.transaction()) Fail(QStringLiteral("BEGIN"), database.lastError());
    try {
        write(database);
    } catch (...) {
        database.rollback();
        throw;
    }
    if (!database.commit()) Fail(QStringLiteral("COMMIT"), database.lastError());
}

std::vector<ClassPupil> SchoolServer::ClassPupils() const {
    // Older tables keep no list: none to show.
    if (tables_ < kClassListSchemaVersion) return {};
    return ReadClassPupils(QSqlDatabase::database(connection_, false), Fail);
}

void SchoolServer::SaveClassPupils(const std::vector<ClassPupil>& pupils) {
    NeedTables(kClassListSchemaVersion, "class list");
    Writing([&](const QSqlDatabase& database) { WriteClassPupils(database, pupils, Fail); });
}

RosterMemory SchoolServer::Roster() const {
    if (tables_ < kRosterSchemaVersion) return {};
    return ReadRosterMemory(QSqlDatabase::database(connection_, false), "teacher_notes", Fail);
}

// The class list and the roster notes are written in one transaction, so neither is saved without
// the other.
void SchoolServer::SaveClassPupils(const std::vector<ClassPupil>& pupils,
                                   const RosterMemory& roster) {
    NeedTables(kRosterSchemaVersion, "school roster");
    Writing([&](const QSqlDatabase& database) {
        WriteClassPupils(database, pupils, Fail);
        WriteRosterMemory(database, "teacher_notes", roster, Fail);
    });
}

std::vector<ErrandCard> SchoolServer::ErrandCards() const {
    if (tables_ < kPracticeSchemaVersion) return {};
    return ReadErrandCards(QSqlDatabase::database(connection_, false), Fail);
}

std::vector<RegisterLevel> SchoolServer::RegisterLevels() const {
    if (tables_ < kPracticeSchemaVersion) return {};
    return ReadRegisterLevels(QSqlDatabase::database(connection_, false), Fail);
}

void SchoolServer::SaveErrandCards(const std::vector<ErrandCard>& cards) {
    NeedTables(kPracticeSchemaVersion, "errand cards");
    Writing([&](const QSqlDatabase& database) { WriteErrandCards(database, cards, Fail); });
}

void SchoolServer::SaveRegisterLevels(const std::vector<RegisterLevel>& levels) {
    NeedTables(kPracticeSchemaVersion, "register levels");
    Writing([&](const QSqlDatabase& database) { WriteRegisterLevels(database, levels, Fail); });
}

int SendUnsent(RecordStore& local, SchoolServer& server, const std::function<bool()>& more) {
    // How far this computer's clock is off the server's, to judge a deletion by.
    const QDateTime here = QDateTime::currentDateTime();
    // Here 10:00:00.000 and server 10:00:02.500 give 2500 ms, so a deletion the server stamped
    // 11:00:00 removes local trips before 10:59:57.500.
    const qint64 offsetMs = here.msecsTo(server.Now());
    for (const ServerDeletion& deletion :
         server.DeletionsSince(local.Note(kDeletionsNote).toLongLong())) {
        local.DeleteTripsBefore(deletion.pupilDigest, deletion.deletedAt.addMSecs(-offsetMs));
        // Noted after each deletion, so a failure partway resumes after the last one applied.
        local.SetNote(kDeletionsNote, QString::number(deletion.id));
    }
    int sent = 0;
    // An empty `more` sends until the store has nothing unsent; it is also asked before each trip.
    while (!more || more()) {
        const std::vector<UnsentTrip> batch = local.Unsent(kTripsARound);
        if (batch.empty()) break;
        for (const UnsentTrip& trip : batch) {
            if (more && !more()) return sent;
            // What the server would refuse goes aside here, unsent; what it refuses, there.
            const bool tripAside = local.IsSetAside(trip.start.id);
            std::vector<RowRefusal> refused = RefusedHere(trip, tripAside);
            const UnsentTrip rest = Without(trip, refused);
            if (!rest.start.id.isEmpty()) {
                for (RowRefusal& refusal : server.Add(rest, QDateTime::currentDateTime())) {
                    refused.push_back(std::move(refusal));
                }
            }
            std::vector<QString> ids{trip.start.id};
            for (const EventRow& event : trip.events) ids.push_back(event.id);
            // Refused rows are set aside and left out of MarkSent, so they are not taken again as
            // unsent.
            if (!refused.empty()) {
                // Said once a trip: its later events follow their trip aside unsaid.
                if (!tripAside) {
                    ReportRecordProblem(QStringLiteral("school server: %1 records of trip %2 "
                                                       "set aside, refused: %3")
                                            .arg(refused.size())
                                            .arg(trip.start.id, refused.front().reason));
                }
                local.SetAside(refused);
                const UnsentTrip taken = Without(trip, refused);
                ids.clear();
                if (!taken.start.id.isEmpty()) ids.push_back(taken.start.id);
                for (const EventRow& event : taken.events) ids.push_back(event.id);
            }
            // Should this note fail, the next send repeats them and the server skips them.
            local.MarkSent(ids);
            // Counts rows marked, trips and events together, not trips.
            sent += static_cast<int>(ids.size());
        }
    }
    return sent;
}

}  // namespace minaton
