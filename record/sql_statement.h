// One SQL statement run through Qt SQL, the same way for this computer's record and the school
// server's.
#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace minaton {

// Throws for a statement that failed; never returns.
using SqlFailure = void (*)(const QString& what, const QSqlError& error);

// Prepares `sql`, binds `values` in order and runs it.
QSqlQuery RunStatement(const QSqlDatabase& database, const QString& sql, const QVariantList& values,
                       SqlFailure fail);

// The first row's fields joined by ":" (empty without a row), for a record's version.
QString FirstRowJoined(QSqlQuery& query);

}  // namespace minaton
