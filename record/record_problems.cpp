/*
 * Appends one timestamped line per problem to a small log file, and reads back the newest lines.
 * Both functions hold one process-wide mutex, so within this program a trim never runs alongside a
 * read or another append. Both also refuse a path that IsPlainFileOrAbsent rejects.
 */
#include "record/record_problems.h"

#include <QDateTime>
#include <QFile>
#include <iostream>
#include <mutex>

#include "common/store.h"

namespace minaton {

namespace {

// Kept small: past this the file is cut to its newest lines.
constexpr qint64 kMostBytes = 64 * 1024;
constexpr int kLinesKept = 200;

std::mutex& FileMutex() {
    static std::mutex mutex;
    return mutex;
}

bool Plain(const QString& path) {
    return IsPlainFileOrAbsent(QFile::encodeName(path).toStdString());
}

QStringList Lines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace

void ReportRecordProblem(const QString& problem, const QString& path) {
    // Newlines become spaces, so each report stays a single line, as the trimming and the reading
    // below count on.
    const QString line =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
        QLatin1Char(' ') + QString(problem).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // The problem goes to stderr even when the file is then refused or cannot be opened.
    std::cerr << "learning record: " << problem.toStdString() << std::endl;
    std::lock_guard lock(FileMutex());
    if (!Plain(path)) return;  // a pipe there would hold the recorder for good
    if (QFile::exists(path) && QFile(path).size() > kMostBytes) {
        QStringList kept = Lines(path);
        kept = kept.mid(std::max<qsizetype>(0, kept.size() - kLinesKept));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write((kept.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        }
    }
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) file.write((line + '\n').toUtf8());
}

QStringList RecentRecordProblems(const QString& path, int most) {
    std::lock_guard lock(FileMutex());
    if (!Plain(path)) return {QStringLiteral("%1: not a regular file").arg(path)};
    const QStringList lines = Lines(path);
    // mid from a start clamped at 0 returns a file of fewer than `most` lines whole.
    return lines.mid(std::max<qsizetype>(0, lines.size() - most));
}

}  // namespace minaton
