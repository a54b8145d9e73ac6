#include "teacher/teacher_program.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStringList>
#include <iostream>
#include <optional>
#include <vector>

#include "platform/desktop_services.h"
#include "platform/screen_scale.h"
#include "record/settings/class_settings.h"
#include "teacher/command_line_pin.h"
#include "teacher/desk/learning_logs.h"
#include "teacher/desk/teacher_desk.h"
#include "teacher/dialogs/pin_dialog.h"
#include "teacher/teacher_window.h"

namespace minaton {

namespace {

int Fail(const QString& problem) {
    std::cerr << "teacher: " << problem.toStdString() << std::endl;
    return 1;
}

// What the command line was given.
struct CommandLine {
    int (*command)(const CommandLine&) = nullptr;
    QString file;
    QString rosterClass;  // --class
    QString pinFile;
    bool help = false;
    bool wrong = false;   // an option twice, or without its file
    bool others = false;  // arguments for the window's toolkit, perhaps
};

// What a use case of the desk came to, on the command line: `done` on standard output, or the
// problem on standard error and exit code 1.
int Report(const DeskOutcome& outcome, const QString& done, const QString& refusedAbout = {}) {
    if (!outcome.failure.isEmpty()) return Fail(outcome.failure);
    if (!outcome.refused.isEmpty()) return Fail(refusedAbout + outcome.refused);
    std::cout << done.toStdString() << std::endl;
    return 0;
}

int ExportCsv(const CommandLine& line) {
    const QString& path = line.file;
    TeacherDesk desk(LoadClassSettings());
    int exit = 1;
    desk.ExportCsv(path, std::nullopt, [&](const DeskOutcome& outcome) {
        exit =
            Report(outcome, QStringLiteral("%1 trips written to %2").arg(outcome.count).arg(path));
    });
    return exit;
}

// The file at `path` taken in by `taking`, all or nothing. `same` says that nothing changed
// (%1 the file, %2 where it is kept), `changed` how much did (%1 the file, %2 how many, %3 where).
using Import = std::function<void(TeacherDesk& desk, TeacherDesk::Done done)>;
int ImportFile(const QString& path, const Import& taking, const QString& same,
               const QString& changed) {
    TeacherDesk desk(LoadClassSettings());
    int exit = 1;
    taking(desk, [&](const DeskOutcome& outcome) {
        // A roster's class is named beside the folder it was taken from.
        const QString what = outcome.taken.isEmpty()
                                 ? path
                                 : QStringLiteral("%1（学級「%2」）").arg(path, outcome.taken);
        exit = Report(outcome,
                      outcome.count == 0 ? QString(same).arg(what, desk.Where())
                                         : QString(changed).arg(
                                               what, QString::number(outcome.count), desk.Where()),
                      path + QStringLiteral(": "));
    });
    return exit;
}

int ImportClass(const CommandLine& line) {
    return ImportFile(
        line.file,
        [&](TeacherDesk& desk, TeacherDesk::Done done) {
            desk.ImportClassList(line.file, line.rosterClass, std::move(done));
        },
        QStringLiteral("%1: 学級名簿はこのファイルのとおりでした。何も変えていません（%2）"),
        QStringLiteral("%1: 学級名簿の %2 人を加えたり変えたりしました（%3）"));
}

int ImportErrands(const CommandLine& line) {
    return ImportFile(
        line.file,
        [&](TeacherDesk& desk, TeacherDesk::Done done) {
            desk.ImportErrandCards(line.file, std::move(done));
        },
        QStringLiteral("%1: おつかいメモはこのファイルのとおりでした。何も変えていません（%2）"),
        QStringLiteral("%1: おつかいメモ %2 枚を学級に渡しました（%3）"));
}

int ExportLearningLogs(const CommandLine& line) {
    const QString& path = line.file;
    TeacherDesk desk(LoadClassSettings());
    if (!IsHomePage(desk.Settings().homePage)) {
        return Fail(
            QStringLiteral("学校のホームページ（https://…）を先生のプログラムの設定で決めてから"
                           "書き出してください"));
    }
    int exit = 1;
    desk.ExportLearningLogs(path, [&](const DeskOutcome& outcome) {
        exit = Report(outcome,
                      QStringLiteral("%1 statements written to %2").arg(outcome.count).arg(path));
    });
    return exit;
}

constexpr char kUsage[] =
    "usage: teacher [--pin-file FILE] [--export-csv FILE | --export-xapi FILE | "
    "--import-class FILE [--class CLASS] | --import-errands FILE]";

int Usage() {
    std::cerr << kUsage << std::endl;
    return 2;
}

// The commands that run without a window, each with a file.
using Command = int (*)(const CommandLine&);
const std::vector<std::pair<const char*, Command>> kCommands = {
    {"--export-csv", ExportCsv},
    {"--export-xapi", ExportLearningLogs},
    {"--import-class", ImportClass},
    {"--import-errands", ImportErrands},
};

CommandLine Parse(int argc, char** argv) {
    CommandLine line;
    const auto value = [&](int& i, QString& into) {
        if (i + 1 >= argc || !into.isEmpty()) return false;
        into = QString::fromLocal8Bit(argv[++i]);
        return !into.isEmpty();
    };
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            line.help = true;
            continue;
        }
        if (argument == QLatin1String("--pin-file")) {
            if (!value(i, line.pinFile)) line.wrong = true;
            continue;
        }
        if (argument == QLatin1String("--class")) {
            if (!value(i, line.rosterClass)) line.wrong = true;
            continue;
        }
        bool known = false;
        for (const auto& [option, run] : kCommands) {
            if (argument != QLatin1String(option)) continue;
            known = true;
            if (line.command != nullptr || !value(i, line.file)) line.wrong = true;
            line.command = run;
        }
        if (!known) line.others = true;
    }
    return line;
}

}  // namespace

int RunTeacher(int argc, char** argv) {
    const CommandLine line = Parse(argc, argv);
    if (line.help) {
        std::cout << kUsage << std::endl;
        return 0;
    }
    // A class is chosen out of a school's roster only.
    if (line.wrong || (!line.rosterClass.isEmpty() && line.command != ImportClass)) return Usage();
    if (line.command != nullptr) {
        if (line.others) return Usage();
        QCoreApplication application(argc, argv);
        // Nothing of the record or the server is read or changed before the PIN is known.
        if (const QString refused = RefusalBeforePin(LoadClassSettings(), line.pinFile);
            !refused.isEmpty()) {
            return Fail(refused);
        }
        return line.command(line);
    }
    // The window asks for the PIN itself.
    if (!line.pinFile.isEmpty()) return Usage();
    // The application takes its own options out of argv; a restart needs them all.
    std::vector<char*> arguments(argv, argv + argc);
    arguments.push_back(nullptr);
    QApplication application(argc, argv);
    // What is left after the toolkit took its own options is unknown.
    if (argc > 1) return Usage();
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
