#include "teacher/teacher_program.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStringList>
#include <iostream>
#include <vector>

#include "platform/desktop_services.h"
#include "platform/screen_scale.h"
#include "record/class_settings.h"
#include "teacher/learning_logs.h"
#include "teacher/pin_dialog.h"
#include "teacher/teacher_record.h"
#include "teacher/teacher_window.h"

namespace minaton {

namespace {

int Fail(const QString& problem) {
    std::cerr << "teacher: " << problem.toStdString() << std::endl;
    return 1;
}

int ExportCsv(const QString& path) {
    TeacherRecord record(LoadClassSettings());
    try {
        TripsCsvFile csv(path, NamesOf(record.ClassPupils()));
        if (csv.Writable()) {
            record.EachTrip([&](std::vector<TripRecord>&& trips) { csv.Add(std::move(trips)); });
        }
        if (QString problem; !csv.Finish(&problem)) return Fail(problem);
        std::cout << csv.Trips() << " trips written to " << path.toStdString() << std::endl;
        return 0;
    } catch (const RecordFailure& failure) {
        return Fail(QString::fromUtf8(failure.what()));
    }
}

// Takes in the file at `path` with `import`, all or nothing. `same` says that nothing changed
// (%1 the file, %2 where it is kept), `changed` how much did (%1 the file, %2 how many, %3 where).
using Import = std::size_t (TeacherRecord::*)(const QString& path, QString* problem);
int ImportFile(const QString& path, Import import, const QString& same, const QString& changed) {
    TeacherRecord record(LoadClassSettings());
    try {
        QString problem;
        const std::size_t count = (record.*import)(path, &problem);
        if (!problem.isEmpty()) return Fail(path + QStringLiteral(": ") + problem);
        const QString done =
            count == 0 ? QString(same).arg(path, record.Where())
                       : QString(changed).arg(path, QString::number(count), record.Where());
        std::cout << done.toStdString() << std::endl;
        return 0;
    } catch (const RecordFailure& failure) {
        return Fail(QString::fromUtf8(failure.what()));
    }
}

int ImportClass(const QString& path) {
    return ImportFile(
        path, &TeacherRecord::ImportClass,
        QStringLiteral("%1: 学級名簿はこのファイルのとおりでした。何も変えていません（%2）"),
        QStringLiteral("%1: 学級名簿の %2 人を加えたり変えたりしました（%3）"));
}

int ImportErrands(const QString& path) {
    return ImportFile(
        path, &TeacherRecord::ImportErrands,
        QStringLiteral("%1: おつかいメモはこのファイルのとおりでした。何も変えていません（%2）"),
        QStringLiteral("%1: おつかいメモ %2 枚を学級に渡しました（%3）"));
}

int ExportLearningLogs(const QString& path) {
    const ClassSettings settings = LoadClassSettings();
    if (!IsHomePage(settings.homePage)) {
        return Fail(
            QStringLiteral("学校のホームページ（https://…）を先生のプログラムの設定で決めてから"
                           "書き出してください"));
    }
    TeacherRecord record(settings);
    try {
        QString problem;
        const int statements = WriteLearningLogs(record, path, settings.homePage, &problem);
        if (statements < 0) return Fail(problem);
        std::cout << statements << " statements written to " << path.toStdString() << std::endl;
        return 0;
    } catch (const RecordFailure& failure) {
        return Fail(QString::fromUtf8(failure.what()));
    }
}

}  // namespace

int RunTeacher(int argc, char** argv) {
    // The commands that run without a window, each with a file.
    const std::vector<std::pair<const char*, int (*)(const QString&)>> commands = {
        {"--export-csv", ExportCsv},
        {"--export-xapi", ExportLearningLogs},
        {"--import-class", ImportClass},
        {"--import-errands", ImportErrands},
    };
    for (int i = 1; i < argc; ++i) {
        for (const auto& [option, run] : commands) {
            if (QString::fromLocal8Bit(argv[i]) != QLatin1String(option)) continue;
            if (i + 1 >= argc) {
                std::cerr << "usage: teacher [--export-csv FILE | --export-xapi FILE | "
                             "--import-class FILE | --import-errands FILE]"
                          << std::endl;
                return 2;
            }
            QCoreApplication application(argc, argv);
            return run(QString::fromLocal8Bit(argv[i + 1]));
        }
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
