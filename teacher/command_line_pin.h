// The teacher's PIN on the command line: nothing of the record, the settings or the server is
// read or changed before it is known, as in the window.
#pragma once

#include <QString>

#include "record/settings/class_settings.h"

namespace minaton {

// Empty when the command may go on: no PIN is set, or the one given is right. Otherwise why
// not, in Japanese. The PIN is read from `pinFile` when one is named (a regular file of this
// account that no one else may read), else typed at the terminal without echo. A wrong PIN is
// counted as the PIN box counts it, and the wait after wrong tries holds here too.
QString RefusalBeforePin(const ClassSettings& settings, const QString& pinFile);

}  // namespace minaton
