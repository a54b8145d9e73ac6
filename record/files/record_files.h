// The learning record's files in the data folder, judged like the cart files before anything
// opens them: never followed through a link, never a pipe, a device or a folder.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace minaton {

// Below this much free space the record and its problems go unwritten: the disk's last space
// belongs to the pupil's carts and budget.
inline constexpr qint64 kLeastFreeBytes = 1024 * 1024;

// Empty when `path` is a regular file or absent; else what it is ("is a link", "is not a
// regular file"), for a report. Never opens it.
QString WhyNotPlainFile(const QString& path);

// The database and the files SQLite keeps beside it.
QStringList DatabaseFiles(const QString& database);

// Empty when every file of the database at `database` is a regular file or absent.
QString WhyDatabaseFilesUnsafe(const QString& database);

// Whether the folder of `path` has kLeastFreeBytes free or more.
bool RoomFor(const QString& path);

// At most the last `most` bytes of the regular file at `path`, never following a link and
// never waiting on a pipe. Empty when there is no such file.
QByteArray ReadTail(const QString& path, qint64 most);

// The regular file at `path` opened to read (no link followed, never waiting on a pipe), with its
// size; -1 with `problem` when it is something else, and -1 alone when it is absent.
int OpenPlainFile(const QString& path, qint64* size, QString* problem);

// At most `most` bytes of the regular file at `path` (no link followed); false with `problem`
// when it is not a regular file, is larger, or cannot be read.
bool ReadWhole(const QString& path, qint64 most, QByteArray* bytes, QString* problem);

}  // namespace minaton
