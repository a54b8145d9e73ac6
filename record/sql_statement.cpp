/*
 * Runs prepared SQL statements through Qt SQL and turns their rows into trips, events, id lists
 * and version strings. TripOf and EventOf read columns by position, so each SELECT feeding them
 * must list its columns in the order they take them. TripsInPages reads many trips a page of ids
 * at a time through a caller's reader and gathers each trip's events under it.
 */
#include "record/sql_statement.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlRecord>
#include <QStringList>
#include <algorithm>
#include <unordered_map>

namespace minaton {

QSqlQuery RunStatement(const QSqlDatabase& database, const QString& sql, const QVariantList& values,
                       SqlFailure fail) {
    QSqlQuery query(database);
    // Rows are read once, in order: none is kept after it is read.
    query.setForwardOnly(true);
    // A failed prepare goes to `fail`, which does not return, so nothing is bound to a statement
    // that did not prepare.
    if (!query.prepare(sql)) fail(sql, query.lastError());
    // Values are bound by position, in the order of the statement's placeholders.
    for (const QVariant& value : values) query.addBindValue(value);
    if (!query.exec()) fail(sql, query.lastError());
    return query;
}

namespace {

QDateTime TimeOf(const QVariant& value) {
    // A driver that gives a date-time has it turned to local time; any other value is read as ISO
    // 8601 text with milliseconds, and text that does not parse gives an invalid QDateTime.
    if (value.typeId() == QMetaType::QDateTime) return value.toDateTime().toLocalTime();
    return QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
}

}  // namespace

TripStart TripOf(const QSqlQuery& query) {
    return {query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
            query.value(3).toString(), TimeOf(query.value(4)),    query.value(5).toString()};
}

QVariant NullIfEmpty(const QString& text) {
    // An empty text is bound as a null of type QString rather than as an empty string.
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

EventRow EventOf(const QSqlQuery& query) {
    // Column 5 holds JSON text; both the parsed object and the raw text are kept, and text that is
    // not a JSON object gives an empty object.
    const QByteArray detail = query.value(5).toString().toUtf8();
    return {query.value(0).toString(), query.value(1).toString(),
            query.value(2).toInt(),    TimeOf(query.value(3)),
            query.value(4).toString(), QJsonDocument::fromJson(detail).object(),
            QString::fromUtf8(detail)};
}

std::vector<TripStart> ReadTrips(QSqlQuery& query) {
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
    // For example, 1200 ids are read in three pages: ids 0 to 499, 500 to 999 and 1000 to 1199.
    for (std::size_t first = 0; first < ids.size(); first += kPage) {
        const std::vector<QString> page(
            ids.begin() + static_cast<std::ptrdiff_t>(first),
            ids.begin() + static_cast<std::ptrdiff_t>(std::min(ids.size(), first + kPage)));
        std::vector<TripStart> trips;
        std::vector<EventRow> events;
        readPage(page, trips, events);
        std::unordered_map<QString, TripRecord> byId;
        for (TripStart& trip : trips) {
            const QString id = trip.id;
            byId.emplace(id, TripRecord{std::move(trip), {}});
        }
        for (EventRow& event : events) {
            // Events whose trip is not among this page's trips are dropped.
            if (auto trip = byId.find(event.tripId); trip != byId.end()) {
                trip->second.events.push_back(std::move(event));
            }
        }
        // The result follows the order of `ids`; ids with no trip are left out, and an id given
        // twice in one page is returned once, since its entry is erased when taken.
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
    if (!query.next()) return {};
    QStringList fields;
    // Every field of the first row is joined, for example a row of 12 and 3400 gives "12:3400".
    for (int i = 0; i < query.record().count(); ++i) fields << query.value(i).toString();
    return fields.join(QLatin1Char(':'));
}

}  // namespace minaton
