// The teacher's desktop as a test sets it: a clock that stands where it is put, the files the
// file boxes give and the answer to every question and dialog decided beforehand; what was asked
// is kept.
#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

#include "teacher/widgets/teacher_services.h"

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
    QString openFile;  // empty: the teacher gives up
    QString OpenFileName(QWidget*, const QString& title, const QString&) override {
        saveBoxes << title;
        return openFile;
    }
    // Fills in the dialog as the teacher would; no answer: the teacher closes it.
    std::function<bool(QDialog&)> answer;
    bool Run(QDialog& dialog) override { return answer && answer(dialog); }
};

}  // namespace minaton::testing
