/*
 * Talks to the school's PostgreSQL database through Qt SQL and sends it the local record.
 * SchoolServer connects by libpq service name with a short connect timeout. Add writes trips and
 * events in one transaction with ON CONFLICT DO NOTHING, so resending rows the server holds
 * changes nothing. SendUnsent reads the unsent rows from a RecordStore, sends them trip by trip
 * and marks each group sent locally once the server has it. A foreign-key refusal is thrown as
 * TripGone so that SendUnsent can tell it from other failures.
 */
#include "record/school_server.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <map>

#include "record/sql_statement.h"

namespace minaton {

namespace {

// A server that cannot be reached must not keep a sender waiting long.
constexpr int kConnectSeconds = 3;

// The server's word for a row that refers to a trip it no longer has.
const QString kForeignKeyViolation = QStringLiteral("23503");

// Derived from RecordFailure, so code that catches only RecordFailure still catches it.
class TripGone : public RecordFailure {
public:
    using RecordFailure::RecordFailure;
};

[[noreturn]] void Fail(const QString& what, const QSqlError& error) {
    // Told apart by SQLSTATE, before any message is built.
    if (error.nativeErrorCode() == kForeignKeyViolation) {
        throw TripGone(error.text().toStdString());
    }
    throw RecordFailure(
        (QStringLiteral("school server: ") + what + QStringLiteral(": ") + error.text().trimmed())
            .toStdString());
}

QSqlQuery Run(const QSqlDatabase& database, const QString& sql, const QVariantList& values = {}) {
    return RunStatement(database, sql, values, Fail);
}

// ISO text with milliseconds, cast to timestamptz in the statements.
QString Stamp(const QDateTime& time) { return time.toString(Qt::ISODateWithMs); }

}  // namespace

bool IsServiceName(const QString& service) {
    // Letters, digits, '_', '.' and '-' only, so a name cannot carry ';' or '=' into the option
    // string built below.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9_.-]+$"));
    return name.match(service).hasMatch();
}

SchoolServer::SchoolServer(const QString& service)
    : connection_(QStringLiteral("server-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    if (!IsServiceName(service)) {
        throw RecordFailure(
            ("school server: \"" + service + "\" is no service name").toStdString());
    }
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection_);
    if (!database.isValid()) {
        QSqlDatabase::removeDatabase(connection_);
        throw RecordFailure("school server: no PostgreSQL driver for Qt SQL");
    }
    // Qt hands these options to libpq; connect_timeout bounds an unreachable server to
    // kConnectSeconds.
    database.setConnectOptions(
        QStringLiteral("service=%1;connect_timeout=%2").arg(service).arg(kConnectSeconds));
    if (!database.open()) {
        // The error is copied before the handle is dropped and the connection removed; Fail then
        // throws it.
        const QSqlError error = database.lastError();
        database = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection_);
        Fail(service, error);
    }
}

SchoolServer::~SchoolServer() {
    {
        QSqlDatabase database = QSqlDatabase::database(connection_, false);
        database.close();
    }
    QSqlDatabase::removeDatabase(connection_);
}

void SchoolServer::Add(const std::vector<TripStart>& trips, const std::vector<EventRow>& events) {
    QSqlDatabase database = QSqlDatabase::database(connection_, false);
    if (!database.transaction()) Fail(QStringLiteral("BEGIN"), database.lastError());
    try {
        for (const TripStart& trip : trips) {
            // The bound text is cast to the server's uuid and timestamptz columns.
            Run(database,
                QStringLiteral("INSERT INTO trips (id, pupil, computer, shop, started_at) "
                               "VALUES (?::uuid, ?, ?, ?, ?::timestamptz) ON CONFLICT DO NOTHING"),
                {trip.id, trip.pupil, trip.computer, trip.shop, Stamp(trip.started)});
        }
        for (const EventRow& event : events) {
            Run(database,
                QStringLiteral("INSERT INTO events (id, trip_id, sequence, at, kind, detail) "
                               "VALUES (?::uuid, ?::uuid, ?, ?::timestamptz, ?, ?::jsonb) "
                               "ON CONFLICT DO NOTHING"),
                {event.id, event.tripId, event.sequence, Stamp(event.at), event.kind,
                 QString::fromUtf8(QJsonDocument(event.detail).toJson(QJsonDocument::Compact))});
        }
    } catch (...) {
        // Any refused row rolls back the whole call, trips and events alike.
        database.rollback();
        throw;
    }
    if (!database.commit()) Fail(QStringLiteral("COMMIT"), database.lastError());
}

std::vector<TripStart> SchoolServer::Trips() const {
    QSqlQuery query = Run(QSqlDatabase::database(connection_, false),
                          QStringLiteral("SELECT id::text, pupil, computer, shop, started_at "
                                         "FROM trips ORDER BY started_at, id"));
    return ReadTrips(query);
}

std::vector<EventRow> SchoolServer::Events() const {
    QSqlQuery query =
        Run(QSqlDatabase::database(connection_, false),
            QStringLiteral(
                "SELECT e.id::text, e.trip_id::text, e.sequence, e.at, e.kind, e.detail::text "
                "FROM events e JOIN trips t ON t.id = e.trip_id "
                "ORDER BY t.started_at, t.id, e.sequence"));
    return ReadEvents(query);
}

QString SchoolServer::Version() const {
    QSqlQuery query = Run(QSqlDatabase::database(connection_, false),
                          QStringLiteral("SELECT (SELECT count(*) FROM trips), (SELECT count(*) "
                                         "FROM events), (SELECT max(at) FROM events)::text"));
    return FirstRowJoined(query);
}

int SchoolServer::DeletePupil(const QString& pupil) {
    // The events go with their trips (ON DELETE CASCADE).
    return Run(QSqlDatabase::database(connection_, false),
               QStringLiteral("DELETE FROM trips WHERE pupil = ?"), {pupil})
        .numRowsAffected();
}

// Returns the number of ids marked sent locally.
int SendUnsent(RecordStore& local, SchoolServer& server) {
    const std::vector<TripStart> trips = local.UnsentTrips();
    const std::vector<EventRow> events = local.UnsentEvents();
    // Trip by trip, so that one the teacher has deleted from the server meanwhile holds up no
    // other: its late events are dropped, as the teacher wanted the trip gone.
    std::map<QString, std::pair<std::vector<TripStart>, std::vector<EventRow>>> byTrip;
    // A group may hold events and no trip when its trip was sent in an earlier round; the map
    // visits the groups in id order.
    for (const TripStart& trip : trips) byTrip[trip.id].first.push_back(trip);
    for (const EventRow& event : events) byTrip[event.tripId].second.push_back(event);
    int sent = 0;
    for (const auto& [tripId, records] : byTrip) {
        try {
            server.Add(records.first, records.second);
        } catch (const TripGone&) {
            // Events refused alone fall through, are marked sent below and so are never tried
            // again.
            if (!records.first.empty()) throw;  // not deleted: sent with its trip, yet refused
        }
        // Should this note fail, the next send repeats them and the server skips them.
        std::vector<QString> ids;
        for (const TripStart& trip : records.first) ids.push_back(trip.id);
        for (const EventRow& event : records.second) ids.push_back(event.id);
        // Marked group by group, so a failure later on leaves the groups already sent marked.
        local.MarkSent(ids);
        sent += static_cast<int>(ids.size());
    }
    return sent;
}

}  // namespace minaton
