// The teacher's program: a window that walks the list of pages over one desk, with where the
// record is read, its problems, and a line for what the teacher is told.
#pragma once

#include <QMainWindow>
#include <memory>

#include "record/settings/class_settings.h"
#include "teacher/desk/teacher_desk.h"
#include "teacher/widgets/teacher_services.h"

class QLabel;

namespace minaton {

// The window at its smallest, with room for a frame: the program starts at a scale where it
// fits the screen.
inline constexpr QSize kSmallestTeacherWindow(720, 640);

class TeacherWindow : public QMainWindow {
    Q_OBJECT
public:
    TeacherWindow(ClassSettings settings, TeacherServices& services, QWidget* parent = nullptr);
    // The pupils' programs looked for in `programFolder` rather than beside this program.
    TeacherWindow(ClassSettings settings, TeacherServices& services, const QString& programFolder,
                  QWidget* parent = nullptr);
    ~TeacherWindow() override;

private:
    void ShowProblems(const QStringList& problems);

    TeacherDesk desk_;
    QLabel* where_;
    QLabel* problems_;
    QLabel* message_;
};

}  // namespace minaton
