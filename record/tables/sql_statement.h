// One SQL statement run through Qt SQL, the same way for this computer's record and the school
// server's.
#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <functional>
#include <vector>

#include "record/files/record_failure.h"
#include "record/trips/trip_record.h"

namespace minaton {

// Throws for a statement that failed; never returns.
using SqlFailure = void (*)(const QString& what, const QSqlError& error);

// Closes the database of `connection` and forgets it; no handle of it may be left.
void CloseConnection(const QString& connection);

// Prepares `sql`, binds `values` in order and runs it.
QSqlQuery RunStatement(const QSqlDatabase& database, const QString& sql, const QVariantList& values,
                       SqlFailure fail);

// The current row of a query that selects a trip's or an event's columns (TripColumns(),
// EventColumns()).
TripStart TripOf(const QSqlQuery& query);
EventRow EventOf(const QSqlQuery& query);

// SQL's NULL for empty text.
QVariant NullIfEmpty(const QString& text);

// The rows of a query that selects a trip's or an event's columns. A time is a timestamp or ISO
// text with its offset.
std::vector<TripStart> ReadTrips(QSqlQuery& query);
std::vector<EventRow> ReadEvents(QSqlQuery& query);

// The trips with `ids` (each asked once), each with its events, in the order of `ids` (those
// not found left out), read a page of ids at a time by `readPage`, which gives the page's trips and
// their events by trip and sequence.
using TripPageReader =
    std::function<void(const std::vector<QString>& page, std::vector<TripStart>& trips,
                       std::vector<EventRow>& events)>;
std::vector<TripRecord> TripsInPages(const std::vector<QString>& ids,
                                     const TripPageReader& readPage);

// The first column of every row, as text.
std::vector<QString> ReadFirstColumn(QSqlQuery& query);

// The first row's fields joined by ":" (empty without a row), for a record's version.
QString FirstRowJoined(QSqlQuery& query);

}  // namespace minaton
