/*
 * The desktop's answers to TeacherServices. Each method hands straight to the system clock, a Qt
 * file dialog or a modal exec, so the window's logic can run with another implementation.
 */
#include "teacher/widgets/teacher_services.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

#include "platform/desktop_services.h"

namespace minaton {

QDateTime DesktopTeacherServices::Now() { return QDateTime::currentDateTime(); }

QString DesktopTeacherServices::SaveFileName(QWidget* parent, const QString& title,
                                             const QString& suggested, const QString& filter) {
    return QFileDialog::getSaveFileName(parent, title, suggested, filter);
}

bool DesktopTeacherServices::Confirm(QWidget* parent, const QString& title, const QString& text) {
    const auto question = MakeQuestionBox(parent, title, text, BoxFrame::kWindowManagers);
    question->setDefaultButton(QMessageBox::No);  // a decision of weight is never the easy answer
    // Any answer other than Yes gives false.
    return question->exec() == QMessageBox::Yes;
}

QString DesktopTeacherServices::OpenFileName(QWidget* parent, const QString& title,
                                             const QString& filter) {
    // An empty folder lets the dialog start where Qt chooses.
    return QFileDialog::getOpenFileName(parent, title, QString(), filter);
}

bool DesktopTeacherServices::Run(QDialog& dialog) { return dialog.exec() == QDialog::Accepted; }

}  // namespace minaton
