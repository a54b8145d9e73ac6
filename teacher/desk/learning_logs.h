// The record as learning logs in the form schools' learning record stores take: xAPI 1.0.3
// statements, one JSON array. Each statement keeps the id of the event it tells (a trip's start
// keeps the trip's), so that a store sent the same file twice keeps every statement once.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <memory>
#include <vector>

#include "record/class_list/class_list.h"
#include "record/trips/trip_record.h"
#include "teacher/desk/teacher_record.h"

namespace minaton {

// Where this project's verbs, activities and extensions are named.
inline const QString kLogIri = QStringLiteral("https://minaton.jp/xapi/");

// Whether `homePage` can name the school in a log: an http or https address.
bool IsHomePage(const QString& homePage);

// The statements of one trip: its start, its budget, each category left, each payment tried and
// its end. The pupil is an account on `homePage` named by their id in the class list (by the
// name the trip was recorded under before there was one), and by their name in `list`.
std::vector<QJsonObject> TripStatements(const TripRecord& trip, const QString& homePage,
                                        const std::vector<ClassPupil>& list);

// Every trip `record` holds as learning logs at `path`: the number of statements, or -1 with the
// problem when the file could not be written. Throws RecordFailure.
int WriteLearningLogs(TeacherRecord& record, const QString& path, const QString& homePage,
                      QString* problem);

// The statements written to a file a few trips at a time; what was at `path` is replaced only
// when Finish() succeeds.
class LearningLogFile {
public:
    LearningLogFile(const QString& path, QString homePage, std::vector<ClassPupil> list);
    ~LearningLogFile();
    void Add(const std::vector<TripRecord>& trips);
    int Statements() const { return statements_; }
    // False, with the problem in words, when the file could not be written.
    bool Finish(QString* problem);

private:
    ExportFile file_;
    const QString homePage_;
    const std::vector<ClassPupil> list_;
    int statements_ = 0;
};

}  // namespace minaton
