/*
 * Runs prepared statements through Qt SQL and turns their result rows into trips, events, text
 * columns or one joined line. RunStatement prepares, binds and runs each statement, and hands any
 * prepare or exec error to the caller's SqlFailure. ReadTrips and ReadEvents step a run query
 * forward and read each row through the shared column lists. TripsInPages reads many trips by
 * splitting their ids into pages and matching each page's events to its trips.
 */
#include "record/tables/sql_statement.h"

#include <QSqlRecord>
#include <QStringList>
#include <algorithm>
#include <unordered_map>

#include "record/tables/trip_columns.h"

namespace minaton {

void CloseConnection(const QString& connection) {
    {
        // The handle lives in its own scope so that it is destroyed before removeDatabase runs,
        // since Qt expects no QSqlDatabase of a connection to be alive when the connection is
        // removed.
        QSqlDatabase database = QSqlDatabase::database(connection, false);
        database.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

QSqlQuery RunStatement(const QSqlDatabase& database, const QString& sql, const QVariantList& values,
                       SqlFailure fail) {
    QSqlQuery query(database);
    // Rows are read once, in order: none is kept after it is read.
    query.setForwardOnly(true);
    if (!query.prepare(sql)) fail(sql, query.lastError());
    // Bound values are positional: values[0] fills the first "?", values[1] the second, and so on.
    for (const QVariant& value : values) query.addBindValue(value);
    if (!query.exec()) fail(sql, query.lastError());
    return query;
}

TripStart TripOf(const QSqlQuery& query) { return RowOf(TripColumns(), query); }

QVariant NullIfEmpty(const QString& text) {
    // A string-typed QVariant with no value binds as SQL NULL, so empty text is stored as NULL
    // rather than as ''.
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

EventRow EventOf(const QSqlQuery& query) { return RowOf(EventColumns(), query); }

std::vector<TripStart> ReadTrips(QSqlQuery& query) {
    // The query must already have run; each next() moves forward, so a second call on the same
    // query finds no rows left.
    std::vector<TripStart> trips;
    while (query.next()) trips.push_back(TripOf(query));
    return trips;
}

std::vector<EventRow> ReadEvents(QSqlQuery& query) {
    std::vector<EventRow> events;
    while (query.next()) events.push_back(EventOf(query));
    return events;
}

std::vector<TripRecord> TripsInPages(const std::vector<QString>& ids,
                                     const TripPageReader& readPage) {
    // Small enough for any SQLite's limit on bound values.
    constexpr std::size_t kPage = 500;
    std::vector<TripRecord> found;
    found.reserve(ids.size());
    // Ids are read kPage at a time; with 1200 ids, readPage runs three times, for ids 0–499,
    // 500–999 and 1000–1199.
    for (std::size_t first = 0; first < ids.size(); first += kPage) {
        const std::vector<QString> page(
            ids.begin() + static_cast<std::ptrdiff_t>(first),
            ids.begin() + static_cast<std::ptrdiff_t>(std::min(ids.size(), first + kPage)));
        std::vector<TripStart> trips;
        std::vector<EventRow> events;
        readPage(page, trips, events);
        // byId is rebuilt for every page, so an event only reaches a trip of the same page, and an
        // event whose trip is not in the page is dropped.
        std::unordered_map<QString, TripRecord> byId;
        for (TripStart& trip : trips) {
            const QString id = trip.id;
            // If readPage gives the same trip id twice, emplace keeps the first.
            byId.emplace(id, TripRecord{std::move(trip), {}});
        }
        for (EventRow& event : events) {
            if (auto trip = byId.find(event.tripId); trip != byId.end()) {
                trip->second.events.push_back(std::move(event));
            }
        }
        // Walking the page rather than byId keeps the order of `ids`; erasing after the move
        // yields each trip at most once.
        for (const QString& id : page) {
            if (auto trip = byId.find(id); trip != byId.end()) {
                found.push_back(std::move(trip->second));
                byId.erase(trip);
            }
        }
    }
    return found;
}

std::vector<QString> ReadFirstColumn(QSqlQuery& query) {
    std::vector<QString> values;
    while (query.next()) values.push_back(query.value(0).toString());
    return values;
}

QString FirstRowJoined(QSqlQuery& query) {
    // Every column of the first row is joined, not only the first: values 3 and 7 give "3:7".
    // Later rows are not read.
    if (!query.next()) return {};
    QStringList fields;
    for (int i = 0; i < query.record().count(); ++i) fields << query.value(i).toString();
    return fields.join(QLatin1Char(':'));
}

}  // namespace minaton
