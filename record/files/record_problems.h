// Problems in keeping the learning record, told to stderr and kept for the teacher's program.
#pragma once

#include <QString>
#include <QStringList>

namespace minaton {

// Beside the record in the data folder; short lines of UTF-8, the newest last.
inline const QString kProblemsFile = QStringLiteral("learning-record-problems.txt");

// Never throws: when even this file cannot be written, stderr alone has the problem.
void ReportRecordProblem(const QString& problem, const QString& path = kProblemsFile);

// The newest problems, oldest first.
QStringList RecentRecordProblems(const QString& path = kProblemsFile, int most = 20);

}  // namespace minaton
