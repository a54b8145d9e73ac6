// The class list, the errand cards and the register levels as rows of a database of either
// kind: read whole, and written in the caller's transaction.
#pragma once

#include <QSqlDatabase>
#include <vector>

#include "record/class_list/class_list.h"
#include "record/class_list/school_roster.h"
#include "record/practice/errand_cards.h"
#include "record/tables/sql_statement.h"

namespace minaton {

// The class list; `pupils` each added or replaced by id.
std::vector<ClassPupil> ReadClassPupils(const QSqlDatabase& database, SqlFailure fail);
void WriteClassPupils(const QSqlDatabase& database, const std::vector<ClassPupil>& pupils,
                      SqlFailure fail);

// What is known of the school's roster the list came from, kept as a note in the table `notes`
// (key, value); written in the same transaction as the list.
RosterMemory ReadRosterMemory(const QSqlDatabase& database, const char* notes, SqlFailure fail);
void WriteRosterMemory(const QSqlDatabase& database, const char* notes, const RosterMemory& memory,
                       SqlFailure fail);

// The cards and levels, each added or replaced by its id (a level by its pupil).
std::vector<ErrandCard> ReadErrandCards(const QSqlDatabase& database, SqlFailure fail);
void WriteErrandCards(const QSqlDatabase& database, const std::vector<ErrandCard>& cards,
                      SqlFailure fail);
std::vector<RegisterLevel> ReadRegisterLevels(const QSqlDatabase& database, SqlFailure fail);
void WriteRegisterLevels(const QSqlDatabase& database, const std::vector<RegisterLevel>& levels,
                         SqlFailure fail);

}  // namespace minaton
