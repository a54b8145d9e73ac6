// The columns of the trips and their events, spelled once: every statement of this computer's
// record and of the school server, and every pending file, is built from these lists. A new
// column is a field of TripStart or EventRow, a line here, and the tables' migrations.
#pragma once

#include <QJsonObject>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>
#include <span>

#include "record/trips/trip_record.h"

namespace minaton {

enum class ColumnType {
    kText,          // never empty
    kOptionalText,  // NULL when empty
    kUuid,          // text here, a uuid on the server
    kInteger,
    kTime,  // ISO 8601 text here, a timestamptz on the server
    kJson,  // compact JSON text here, jsonb on the server
};

template <typename Row>
struct Column {
    const char* name;  // in both databases
    const char* key;   // in a pending file
    ColumnType type;
    // The version of the server's tables that first had it; older tables give it as NULL.
    int serverSince;
    QVariant (*get)(const Row&);
    void (*set)(Row&, const QVariant&);
};

std::span<const Column<TripStart>> TripColumns();
std::span<const Column<EventRow>> EventColumns();

// How a database writes a time, and which it is.
struct Dialect {
    bool server = false;
    int serverTables = 0;  // the version of the server's tables
    QString (*stamp)(const QDateTime&) = nullptr;
};

// "t.id, t.pupil, …" as a database reads them back (`alias` may be empty), in the lists' order.
template <typename Row>
QString ColumnList(std::span<const Column<Row>> columns, const Dialect& dialect,
                   const QString& alias = {});
// The names and the placeholders of an INSERT of every column the database has.
template <typename Row>
QString InsertColumns(std::span<const Column<Row>> columns, const Dialect& dialect);
template <typename Row>
QString InsertPlaceholders(std::span<const Column<Row>> columns, const Dialect& dialect);
// The values for those placeholders.
template <typename Row>
QVariantList InsertValues(std::span<const Column<Row>> columns, const Dialect& dialect,
                          const Row& row);
// The row read from `query`, whose columns from `first` on are ColumnList's.
template <typename Row>
Row RowOf(std::span<const Column<Row>> columns, const QSqlQuery& query, int first = 0);
// A row in a pending file, and back: none when a field is missing or of another type.
template <typename Row>
QJsonObject JsonOf(std::span<const Column<Row>> columns, const Row& row);
template <typename Row>
std::optional<Row> RowOf(std::span<const Column<Row>> columns, const QJsonObject& object);

}  // namespace minaton
