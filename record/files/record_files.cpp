/*
 * Checks and reads files in the record's data folder with POSIX calls, so that a symbolic link is
 * never followed and a pipe or device never holds up a read. Every read goes through the private
 * OpenPlainFile, which opens the file without following links or blocking and then rejects
 * anything fstat does not call a regular file; ReadAt then reads with pread until it has the
 * wanted count or reaches end of file. WhyNotPlainFile and WhyDatabaseFilesUnsafe inspect paths
 * with lstat without opening them, and RoomFor checks free space before anything is written.
 */
#include "record/files/record_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

namespace minaton {

namespace {

QByteArray Encoded(const QString& path) { return QFile::encodeName(path); }

// Opens a regular file for reading without following a link or waiting on a pipe; -1 with
// `problem` otherwise (an absent file gives -1 and no problem).
int OpenPlainFile(const QString& path, struct stat* info, QString* problem) {
    // O_NONBLOCK keeps open from waiting on a FIFO that has no writer; O_NOFOLLOW makes a link in
    // the last component fail with ELOOP, which is reported as a link.
    const int fd = ::open(Encoded(path).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // For an absent file, `problem` is left untouched, and callers read that as "not there".
        if (errno != ENOENT) {
            *problem = path + (errno == ELOOP ? QStringLiteral(": is a link")
                                              : QStringLiteral(": ") +
                                                    QString::fromLocal8Bit(std::strerror(errno)));
        }
        return -1;
    }
    // The check is made on the opened descriptor, so the file judged is the one that will be read,
    // even if the path changes after open.
    if (::fstat(fd, info) != 0 || !S_ISREG(info->st_mode)) {
        ::close(fd);
        *problem = path + QStringLiteral(": is not a regular file");
        return -1;
    }
    return fd;
}

// Retries on EINTR and returns false only on a read error; a file that ends early leaves `bytes`
// trimmed to what was read.
bool ReadAt(int fd, qint64 offset, qint64 count, QByteArray* bytes) {
    bytes->resize(count);
    qint64 got = 0;
    while (got < count) {
        const ssize_t n = ::pread(fd, bytes->data() + got, count - got, offset + got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;  // it shrank meanwhile
        got += n;
    }
    bytes->resize(got);
    return true;
}

}  // namespace

int OpenPlainFile(const QString& path, qint64* size, QString* problem) {
    struct stat info {};
    const int fd = OpenPlainFile(path, &info, problem);
    if (fd >= 0) *size = info.st_size;
    return fd;
}

QString WhyNotPlainFile(const QString& path) {
    struct stat info {};
    if (::lstat(Encoded(path).constData(), &info) != 0) {
        return errno == ENOENT
                   ? QString()
                   : path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    }
    if (S_ISLNK(info.st_mode)) return path + QStringLiteral(": is a link, which is not followed");
    if (!S_ISREG(info.st_mode)) return path + QStringLiteral(": is not a regular file");
    return {};
}

// The suffixes SQLite uses for its rollback journal, write-ahead log and shared-memory files.
QStringList DatabaseFiles(const QString& database) {
    return {database, database + QStringLiteral("-journal"), database + QStringLiteral("-wal"),
            database + QStringLiteral("-shm")};
}

// Returns the reason for the first file that is neither absent nor regular.
QString WhyDatabaseFilesUnsafe(const QString& database) {
    for (const QString& file : DatabaseFiles(database)) {
        if (QString why = WhyNotPlainFile(file); !why.isEmpty()) return why;
    }
    return {};
}

bool RoomFor(const QString& path) {
    QString folder = QFileInfo(path).path();
    if (folder.isEmpty()) folder = QStringLiteral(".");
    struct statvfs disk {};
    if (::statvfs(Encoded(folder).constData(), &disk) != 0) return true;  // judged by the write
    // Blocks available to unprivileged users times the fragment size gives the free bytes.
    return static_cast<qint64>(disk.f_bavail) * static_cast<qint64>(disk.f_frsize) >=
           kLeastFreeBytes;
}

// Reads from max(0, size − most) up to the size seen at open; for example, a 70000-byte file with
// most 16384 is read from offset 53616. Any failure yields empty bytes.
QByteArray ReadTail(const QString& path, qint64 most) {
    struct stat info {};
    QString problem;
    const int fd = OpenPlainFile(path, &info, &problem);
    if (fd < 0) return {};
    const qint64 size = info.st_size;
    const qint64 offset = size > most ? size - most : 0;
    QByteArray bytes;
    if (!ReadAt(fd, offset, size - offset, &bytes)) bytes.clear();
    ::close(fd);
    return bytes;
}

// The size is judged from fstat before reading, so a file over `most` is refused unread.
bool ReadWhole(const QString& path, qint64 most, QByteArray* bytes, QString* problem) {
    struct stat info {};
    const int fd = OpenPlainFile(path, &info, problem);
    if (fd < 0) {
        // OpenPlainFile leaves `problem` empty only for an absent file, so that case gets its own
        // message here.
        if (problem->isEmpty()) *problem = path + QStringLiteral(": is gone");
        return false;
    }
    bool ok = info.st_size <= most;
    if (!ok) {
        *problem = path + QStringLiteral(": larger than %1 bytes").arg(most);
    } else if (!ReadAt(fd, 0, info.st_size, bytes)) {
        *problem = path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        ok = false;
    }
    ::close(fd);
    return ok;
}

}  // namespace minaton
