#include "record/sql_statement.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlRecord>
#include <QStringList>

namespace minaton {

QSqlQuery RunStatement(const QSqlDatabase& database, const QString& sql, const QVariantList& values,
                       SqlFailure fail) {
    QSqlQuery query(database);
    if (!query.prepare(sql)) fail(sql, query.lastError());
    for (const QVariant& value : values) query.addBindValue(value);
    if (!query.exec()) fail(sql, query.lastError());
    return query;
}

namespace {

QDateTime TimeOf(const QVariant& value) {
    if (value.typeId() == QMetaType::QDateTime) return value.toDateTime().toLocalTime();
    return QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
}

}  // namespace

TripStart TripOf(const QSqlQuery& query) {
    return {query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
            query.value(3).toString(), TimeOf(query.value(4))};
}

EventRow EventOf(const QSqlQuery& query) {
    return {query.value(0).toString(),
            query.value(1).toString(),
            query.value(2).toInt(),
            TimeOf(query.value(3)),
            query.value(4).toString(),
            QJsonDocument::fromJson(query.value(5).toString().toUtf8()).object()};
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

QString FirstRowJoined(QSqlQuery& query) {
    if (!query.next()) return {};
    QStringList fields;
    for (int i = 0; i < query.record().count(); ++i) fields << query.value(i).toString();
    return fields.join(QLatin1Char(':'));
}

}  // namespace minaton
