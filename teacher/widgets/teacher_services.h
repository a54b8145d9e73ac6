// What the teacher's window asks of the desktop: the time, a file to save to or to read, a
// question, a dialog. Behind
// one small interface, so that a test drives the window without a real clock or dialog.
#pragma once

#include <QDateTime>
#include <QString>

class QDialog;
class QWidget;

namespace minaton {

class TeacherServices {
public:
    virtual ~TeacherServices() = default;

    virtual QDateTime Now() = 0;
    // The file the teacher chose to save to, starting from `suggested`; empty when they gave up.
    virtual QString SaveFileName(QWidget* parent, const QString& title, const QString& suggested,
                                 const QString& filter) = 0;
    // A question with Yes and No, No the default; true when Yes was chosen.
    virtual bool Confirm(QWidget* parent, const QString& title, const QString& text) = 0;
    // The file the teacher chose to read; empty when they gave up.
    virtual QString OpenFileName(QWidget* parent, const QString& title, const QString& filter) = 0;
    // Runs the dialog until the teacher closes it; true when they accepted it.
    virtual bool Run(QDialog& dialog) = 0;
};

// The real desktop: the system clock, the save box and the question box.
class DesktopTeacherServices : public TeacherServices {
public:
    QDateTime Now() override;
    QString SaveFileName(QWidget* parent, const QString& title, const QString& suggested,
                         const QString& filter) override;
    bool Confirm(QWidget* parent, const QString& title, const QString& text) override;
    QString OpenFileName(QWidget* parent, const QString& title, const QString& filter) override;
    bool Run(QDialog& dialog) override;
};

}  // namespace minaton
