#include "record/files/record_problems.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <iostream>
#include <mutex>

#include "common/store.h"
#include "record/files/record_files.h"

namespace minaton {

namespace {

// Kept small: past this the file is replaced by its newest lines.
constexpr qint64 kMostBytes = 64 * 1024;
constexpr qint64 kKeptBytes = 16 * 1024;
// Only the end of the file is ever read.
constexpr qint64 kReadBytes = 16 * 1024;
constexpr qsizetype kLongestProblem = 1000;

// A problem is one line of sane length, however long what it quotes.
QString OneLine(QString problem) {
    problem.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (problem.size() > kLongestProblem) problem = problem.left(kLongestProblem) + QChar(u'…');
    return problem;
}

std::mutex& FileMutex() {
    static std::mutex mutex;
    return mutex;
}

// Whole lines of the end of the file: a line cut by the bound is left out.
QStringList TailLines(const QString& path, qint64 most) {
    QByteArray bytes = ReadTail(path, most + 1);
    if (bytes.size() > most) bytes = bytes.mid(bytes.indexOf('\n') + 1);
    return QString::fromUtf8(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Appends to our own file; false when the file must be replaced instead (a link, a hard link
// shared with another file, or grown past its bound).
bool Append(const QString& path, const QByteArray& line) {
    const int fd = ::open(
        QFile::encodeName(path).constData(),
        O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) return false;
    struct stat info {};
    bool ours = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1 &&
                info.st_size + line.size() <= kMostBytes;
    if (ours) ours = ::write(fd, line.constData(), line.size()) == line.size();
    ::close(fd);
    return ours;
}

}  // namespace

void ReportRecordProblem(const QString& problem, const QString& path) {
    const QByteArray line =
        (QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
         QLatin1Char(' ') + OneLine(problem) + QLatin1Char('\n'))
            .toUtf8();
    std::cerr << "learning record: " << problem.toStdString() << std::endl;
    try {
        std::lock_guard lock(FileMutex());
        if (!RoomFor(path)) return;  // the line on stderr is all there is room for
        // A pipe or a device there would hold the recorder for good; a folder cannot be written.
        struct stat info {};
        const QByteArray name = QFile::encodeName(path);
        const bool exists = ::lstat(name.constData(), &info) == 0;
        if (exists && !S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) {
            std::cerr << path.toStdString() << ": not a regular file; the problem is not kept"
                      << std::endl;
            return;
        }
        if (Append(path, line)) return;
        // Replaced whole, never cut in place: what a link or a second name points at stays as
        // it is, and only our own lines are carried over.
        QByteArray kept;
        if (exists && S_ISREG(info.st_mode) && info.st_nlink == 1) {
            kept = TailLines(path, kKeptBytes).join(QLatin1Char('\n')).toUtf8();
            if (!kept.isEmpty()) kept += '\n';
        }
        ReplaceFile(name.toStdString(), (kept + line).toStdString());
    } catch (const std::exception& failure) {
        std::cerr << path.toStdString() << ": " << failure.what() << std::endl;
    }
}

QStringList RecentRecordProblems(const QString& path, int most) {
    try {
        std::lock_guard lock(FileMutex());
        if (QString why = WhyNotPlainFile(path); !why.isEmpty()) return {why};
        const QStringList lines = TailLines(path, kReadBytes);
        return lines.mid(std::max<qsizetype>(0, lines.size() - most));
    } catch (const std::exception& failure) {
        return {path + QStringLiteral(": ") + QString::fromUtf8(failure.what())};
    }
}

}  // namespace minaton
