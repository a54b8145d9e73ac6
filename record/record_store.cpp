/*
 * Keeps the learning record in SQLite through Qt SQL, under a connection name unique to each
 * RecordStore. Trips and events are inserted with INSERT OR IGNORE, so writing an id a second time
 * keeps the first row. The sent table holds the ids the server has confirmed, and the unsent
 * queries return the rows missing from it. Failures are thrown as RecordFailure carrying the
 * driver's text.
 */
#include "record/record_store.h"

#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include "record/sql_statement.h"

namespace minaton {

namespace {

// Events cascade away with their trip, and (trip_id, sequence) is unique, so a trip cannot hold
// two events with the same number.
const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS trips ("
    " id TEXT PRIMARY KEY,"
    " pupil TEXT NOT NULL,"
    " computer TEXT NOT NULL,"
    " shop TEXT NOT NULL,"
    " started_at TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS events ("
    " id TEXT PRIMARY KEY,"
    " trip_id TEXT NOT NULL REFERENCES trips(id) ON DELETE CASCADE,"
    " sequence INTEGER NOT NULL,"
    " at TEXT NOT NULL,"
    " kind TEXT NOT NULL,"
    " detail TEXT NOT NULL,"
    " UNIQUE (trip_id, sequence))",
    // The ids of trips and events the school server holds.
    "CREATE TABLE IF NOT EXISTS sent (id TEXT PRIMARY KEY)",
};

// ISO text with milliseconds and the time's own UTC offset written out.
QString Stamp(const QDateTime& time) {
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

// What was attempted, then the driver's text.
[[noreturn]] void Fail(const QString& what, const QSqlError& error) {
    throw RecordFailure((what + QStringLiteral(": ") + error.text()).toStdString());
}

QSqlQuery Run(const QSqlDatabase& database, const QString& sql, const QVariantList& values = {}) {
    return RunStatement(database, sql, values, Fail);
}

}  // namespace

RecordStore::RecordStore(const QString& path)
    : connection_(QStringLiteral("record-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    if (!database.isValid()) {
        // The name was registered by addDatabase, so it is removed even though the connection is
        // unusable.
        QSqlDatabase::removeDatabase(connection_);
        throw RecordFailure("no SQLite driver for Qt SQL");
    }
    database.setDatabaseName(path);
    // Another program writing at the same moment is waited for, a little.
    database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
    try {
        if (!database.open()) Fail(path, database.lastError());
        // Set for this connection before the schema runs; SQLite leaves foreign keys off
        // otherwise, and ON DELETE CASCADE would not act.
        Run(database, QStringLiteral("PRAGMA foreign_keys = ON"));
        for (const char* statement : kSchema) Run(database, QString::fromLatin1(statement));
    } catch (...) {
        // The handle is dropped before removeDatabase, so the connection is no longer in use when
        // it is removed; the error then goes on to the caller.
        database.close();
        database = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection_);
        throw;
    }
}

RecordStore::~RecordStore() {
    {
        // Held in its own scope so the handle is gone before removeDatabase, as in the
        // constructor.
        QSqlDatabase database = QSqlDatabase::database(connection_, false);
        database.close();
    }
    QSqlDatabase::removeDatabase(connection_);
}

void RecordStore::AddTrip(const TripStart& trip) {
    // A trip with an id already kept leaves the kept row as it is, even if its other fields
    // differ.
    Run(QSqlDatabase::database(connection_, false),
        QStringLiteral("INSERT OR IGNORE INTO trips (id, pupil, computer, shop, started_at) "
                       "VALUES (?, ?, ?, ?, ?)"),
        {trip.id, trip.pupil, trip.computer, trip.shop, Stamp(trip.started)});
}

void RecordStore::AddEvent(const EventRow& event) {
    // The detail object is kept as compact JSON text.
    Run(QSqlDatabase::database(connection_, false),
        QStringLiteral("INSERT OR IGNORE INTO events (id, trip_id, sequence, at, kind, detail) "
                       "VALUES (?, ?, ?, ?, ?, ?)"),
        {event.id, event.tripId, event.sequence, Stamp(event.at), event.kind,
         QString::fromUtf8(QJsonDocument(event.detail).toJson(QJsonDocument::Compact))});
}

namespace {

const QString kTripColumns =
    QStringLiteral("SELECT t.id, t.pupil, t.computer, t.shop, t.started_at FROM trips t ");
// Events are joined to their trips so they can be ordered by the trip's start, then by sequence.
const QString kEventColumns = QStringLiteral(
    "SELECT e.id, e.trip_id, e.sequence, e.at, e.kind, e.detail "
    "FROM events e JOIN trips t ON t.id = e.trip_id ");

}  // namespace

std::vector<TripStart> RecordStore::Trips() const {
    QSqlQuery query = Run(QSqlDatabase::database(connection_, false),
                          kTripColumns + QStringLiteral("ORDER BY t.started_at, t.id"));
    return ReadTrips(query);
}

std::vector<EventRow> RecordStore::Events() const {
    QSqlQuery query =
        Run(QSqlDatabase::database(connection_, false),
            kEventColumns + QStringLiteral("ORDER BY t.started_at, t.id, e.sequence"));
    return ReadEvents(query);
}

std::vector<TripStart> RecordStore::UnsentTrips() const {
    QSqlQuery query = Run(QSqlDatabase::database(connection_, false),
                          kTripColumns + QStringLiteral("WHERE t.id NOT IN (SELECT id FROM sent) "
                                                        "ORDER BY t.started_at, t.id"));
    return ReadTrips(query);
}

std::vector<EventRow> RecordStore::UnsentEvents() const {
    QSqlQuery query =
        Run(QSqlDatabase::database(connection_, false),
            kEventColumns + QStringLiteral("WHERE e.id NOT IN (SELECT id FROM sent) "
                                           "ORDER BY t.started_at, t.id, e.sequence"));
    return ReadEvents(query);
}

void RecordStore::MarkSent(const std::vector<QString>& ids) {
    QSqlDatabase database = QSqlDatabase::database(connection_, false);
    // All the ids go in one transaction, so a failure marks none of them; ids already marked are
    // skipped.
    if (!database.transaction()) Fail(QStringLiteral("BEGIN"), database.lastError());
    try {
        for (const QString& id : ids) {
            Run(database, QStringLiteral("INSERT OR IGNORE INTO sent (id) VALUES (?)"), {id});
        }
    } catch (...) {
        database.rollback();
        throw;
    }
    if (!database.commit()) Fail(QStringLiteral("COMMIT"), database.lastError());
}

QString RecordStore::Version() const {
    // The trip count, the event count and the largest event rowid, joined into one string; any of
    // them moving changes the result.
    QSqlQuery query = Run(QSqlDatabase::database(connection_, false),
                          QStringLiteral("SELECT (SELECT count(*) FROM trips), (SELECT count(*) "
                                         "FROM events), (SELECT max(rowid) FROM events)"));
    return FirstRowJoined(query);
}

int RecordStore::UnsentCount() const {
    QSqlQuery query = Run(QSqlDatabase::database(connection_, false),
                          QStringLiteral("SELECT (SELECT count(*) FROM trips WHERE id NOT IN "
                                         "(SELECT id FROM sent)) + (SELECT count(*) FROM events "
                                         "WHERE id NOT IN (SELECT id FROM sent))"));
    // No row reads as 0.
    return query.next() ? query.value(0).toInt() : 0;
}

// One transaction: the sent marks go first, while their subqueries can still find the pupil's ids,
// then the events, then the trips. Only trips are counted in the result.
int RecordStore::DeletePupil(const QString& pupil) {
    QSqlDatabase database = QSqlDatabase::database(connection_, false);
    if (!database.transaction()) Fail(QStringLiteral("BEGIN"), database.lastError());
    int removed = 0;
    try {
        Run(database,
            QStringLiteral("DELETE FROM sent WHERE id IN (SELECT id FROM trips WHERE pupil = ?) OR "
                           "id IN (SELECT e.id FROM events e JOIN trips t ON t.id = e.trip_id "
                           "WHERE t.pupil = ?)"),
            {pupil, pupil});
        Run(database,
            QStringLiteral(
                "DELETE FROM events WHERE trip_id IN (SELECT id FROM trips WHERE pupil = ?)"),
            {pupil});
        removed = Run(database, QStringLiteral("DELETE FROM trips WHERE pupil = ?"), {pupil})
                      .numRowsAffected();
    } catch (...) {
        database.rollback();
        throw;
    }
    if (!database.commit()) Fail(QStringLiteral("COMMIT"), database.lastError());
    return removed;
}

}  // namespace minaton
