// What the school server keeps for every computer of the class, copied into this computer's
// record for when the server is away: the class list, the errand cards and the register levels.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "record/class_list/class_list.h"

namespace minaton {

class SchoolServer;

// Keeps the school server's class list in the record at `record` for when the server is away,
// with the teacher's errand cards and register levels, which the shops read there (see
// KeepPracticeFrom); the pupils on the tiles, or nothing when the server cannot be read or keeps
// no list.
std::optional<std::vector<ClassPupil>> KeepServerCopy(const QString& service,
                                                      const QString& record);

// Keeps the school server's cards and levels in the record at `record`, for the shops of this
// computer; a server that keeps none leaves the record's as they are. Throws RecordFailure for
// the server; a record that cannot be written is reported.
void KeepPracticeFrom(const SchoolServer& server, const QString& record);

}  // namespace minaton
