// Files the teacher writes (exports, reports) are put in place only when whole: written beside
// under another name, flushed, and renamed over the old one.
#pragma once

#include <QString>

class QSaveFile;

namespace minaton {

// Why a file could not be written, in the teacher's words: a full disk by its name, any other
// failure with the system's `detail`. `error` is the errno of the failing call, 0 when unknown.
QString WriteFailure(const QString& where, int error, const QString& detail);

// Flushes `file` and puts it in place; false with why when any of it failed, the old file kept
// and nothing left beside it. (A commit alone puts a file in place even when its last bytes
// found no room on the disk.)
bool CommitWhole(QSaveFile& file, QString* why);

}  // namespace minaton
