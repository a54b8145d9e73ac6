#include "record/sql_statement.h"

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

QString FirstRowJoined(QSqlQuery& query) {
    if (!query.next()) return {};
    QStringList fields;
    for (int i = 0; i < query.record().count(); ++i) fields << query.value(i).toString();
    return fields.join(QLatin1Char(':'));
}

}  // namespace minaton
