#include "teacher/teacher_program.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStringList>
#include <iostream>
#include <vector>

#include "platform/desktop_services.h"
#include "platform/screen_scale.h"
#include "record/class_settings.h"
#include "teacher/pin_dialog.h"
#include "teacher/teacher_record.h"
#include "teacher/teacher_window.h"

namespace minaton {

namespace {

int ExportCsv(const QString& path) {
    TeacherRecord record(LoadClassSettings());
    try {
        TripsCsvFile csv(path);
        if (csv.Writable()) {
            record.EachTrip([&](std::vector<TripRecord>&& trips) { csv.Add(std::move(trips)); });
        }
        if (QString problem; !csv.Finish(&problem)) {
            std::cerr << "teacher: " << problem.toStdString() << std::endl;
            return 1;
        }
        std::cout << csv.Trips() << " trips written to " << path.toStdString() << std::endl;
        return 0;
    } catch (const RecordFailure& failure) {
        std::cerr << "teacher: " << failure.what() << std::endl;
        return 1;
    }
}

}  // namespace

int RunTeacher(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (QString::fromLocal8Bit(argv[i]) != QLatin1String("--export-csv")) continue;
        if (i + 1 >= argc) {
            std::cerr << "usage: teacher [--export-csv FILE]" << std::endl;
            return 2;
        }
        QCoreApplication application(argc, argv);
        return ExportCsv(QString::fromLocal8Bit(argv[i + 1]));
    }
    // The application takes its own options out of argv; a restart needs them all.
    std::vector<char*> arguments(argv, argv + argc);
    arguments.push_back(nullptr);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("teacher"));
    QApplication::setDesktopFileName(QStringLiteral("jp.minaton.teacher"));
    PrepareApplication(application);
    // On a small screen at a large desktop scale the window would not fit: as the pupils'
    // programs do, it starts again at the largest scale where it does.
    RestartAtFittingScale({kSmallestTeacherWindow}, arguments.data());
    ClassSettings settings = LoadClassSettings();
    // Nothing of the record or the settings is made before the PIN is known.
    if (!AskForPin(settings)) return 0;
    DesktopTeacherServices services;
    TeacherWindow window(settings, services);
    window.show();
    return QApplication::exec();
}

}  // namespace minaton
