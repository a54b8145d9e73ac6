// The teacher's desktop as a test sets it: a clock that stands where it is put, the file the
// save box gives and the answer to every question decided beforehand; what was asked is kept.
#pragma once

#include <QStringList>

#include "teacher/teacher_services.h"

namespace minaton::testing {

class FakeTeacherServices : public TeacherServices {
public:
    QDateTime now = QDateTime::currentDateTime();
    QString saveAs;  // empty: the teacher gives up
    bool yes = false;
    QStringList saveBoxes, questions;

    QDateTime Now() override { return now; }
    QString SaveFileName(QWidget*, const QString& title, const QString&, const QString&) override {
        saveBoxes << title;
        return saveAs;
    }
    bool Confirm(QWidget*, const QString&, const QString& text) override {
        questions << text;
        return yes;
    }
};

}  // namespace minaton::testing
