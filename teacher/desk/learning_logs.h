// The record as learning logs in the form schools' learning record stores take: xAPI 1.0.3
// statements, one JSON array. Each statement keeps the id of the event it tells (a trip's start
// keeps the trip's), so that a store sent the same file twice keeps every statement once.
#pragma once

#include <QByteArray>
#include <QString>
#include <future>
#include <vector>

#include "record/class_list/class_list.h"
#include "record/trips/trip_record.h"
#include "teacher/desk/teacher_record.h"

namespace minaton {

// Where this project's verbs, activities and extensions are named.
inline const QString kLogIri = QStringLiteral("https://minaton.jp/xapi/");

// Whether `homePage` can name the school in a log: an http or https address.
bool IsHomePage(const QString& homePage);

// Every trip `record` holds as learning logs at `path`: the number of statements, or -1 with the
// problem when the file could not be written. Throws RecordFailure.
int WriteLearningLogs(TeacherRecord& record, const QString& path, const QString& homePage,
                      QString* problem);

// The statements written to a file a few trips at a time, each lot turned into text on a thread
// of its own while the next is read; what was at `path` is replaced only when Finish() succeeds.
// A trip gives its start, its budget, each category left, each payment tried and its end. The
// pupil is an account on `homePage` named by their id in the class list (by the name the trip
// was recorded under before there was one), and by their name in `list`.
class LearningLogFile {
public:
    LearningLogFile(const QString& path, QString homePage, std::vector<ClassPupil> list);
    ~LearningLogFile();
    void Add(std::vector<TripRecord>&& trips);
    // Counted once every lot added is written: after Finish().
    int Statements() const { return statements_; }
    // False, with the problem in words, when the file could not be written.
    bool Finish(QString* problem);

private:
    void WaitForLots();

    ExportFile file_;
    const QString homePage_;
    const std::vector<ClassPupil> list_;
    std::future<void> lot_;
    QByteArray text_;  // the lot in hand
    int statements_ = 0;
};

}  // namespace minaton
