// The pupils' programs as the teacher finds and ends them, on real processes: the food section
// as built, and a stand-in copied under the programs' names into folders of the test's own.
#include "teacher/desk/pupil_programs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "teacher/teacher_window.h"
#include "tests/support/fake_teacher_services.h"
#include "tests/support/work_dir.h"

extern char** environ;

namespace minaton {
namespace {

const QString kStandIn = QStringLiteral(PUPIL_STAND_IN);
const QString kBuiltGrocer = QStringLiteral(MINATON_APP_DIR "/grocer");
const QString kBuiltFolder = QStringLiteral(MINATON_APP_DIR);

// Copies of the stand-in under names of the test's choosing, in a folder of its own.
class StandIns {
public:
    // A copy at `path` under the folder, with the folders it needs.
    QString Put(const QString& path) const {
        const QString file = root_.filePath(path);
        QDir().mkpath(QFileInfo(file).path());
        EXPECT_TRUE(QFile::copy(kStandIn, file)) << file.toStdString();
        QFile::setPermissions(file, QFile::permissions(kStandIn));
        return file;
    }
    QString Path(const QString& path) const { return root_.filePath(path); }
    QString Root() const { return root_.path(); }

private:
    QTemporaryDir root_;
};

// A process of the test's, in a working folder of its own, ended and collected with the test.
class Started {
public:
    Started(const QString& program, const QStringList& arguments = {},
            std::function<void()> inChild = {}) {
        process_.setProgram(program);
        process_.setArguments(arguments);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process_.setProcessEnvironment(environment);
        process_.setWorkingDirectory(work_.path());
        if (inChild) process_.setChildProcessModifier(inChild);
        process_.start();
        EXPECT_TRUE(process_.waitForStarted(5000)) << program.toStdString();
        pid_ = pid_t(process_.processId());
        // A stand-in is set up, its signals blocked, once it says so.
        if (program != kBuiltGrocer) {
            EXPECT_TRUE(process_.waitForReadyRead(5000));
        }
    }
    ~Started() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.kill();
        process_.waitForFinished(5000);
    }

    pid_t Pid() const { return pid_; }
    QProcess& Process() { return process_; }

private:
    QTemporaryDir work_;
    QProcess process_;
    pid_t pid_ = 0;
};

std::optional<PupilProgram> Find(const std::vector<PupilProgram>& running, pid_t pid) {
    for (const PupilProgram& program : running) {
        if (program.pid == pid) return program;
    }
    return std::nullopt;
}

// Whether a SIGTERM waits in the process: one that blocks it keeps every one sent.
bool TermPending(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (!line.starts_with("ShdPnd:")) continue;
        unsigned long long pending = 0;
        std::istringstream(line.substr(7)) >> std::hex >> pending;
        return (pending & (1ULL << (SIGTERM - 1))) != 0;
    }
    return false;
}

char ProcessState(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    const std::string text(std::istreambuf_iterator<char>(stat), {});
    const std::size_t nameEnd = text.rfind(')');
    return nameEnd == std::string::npos || nameEnd + 2 >= text.size() ? '?' : text[nameEnd + 2];
}

// Ends `program` and waits for the outcome; none when it never came.
std::optional<EndResult> EndAndWait(PupilPrograms& programs, const PupilProgram& program,
                                    const std::function<void()>& rightAfter = {}) {
    // Kept alive for a late answer, should the wait give up first.
    auto result = std::make_shared<std::optional<EndResult>>();
    programs.End(program, [result](EndResult ended) { *result = ended; });
    if (rightAfter) rightAfter();
    return QTest::qWaitFor([&] { return result->has_value(); }, 10000) ? *result : std::nullopt;
}

TEST(PupilPrograms, FindsThisAccountsProgramsByTheirFileInTheProgramsFolder) {
    StandIns standIns;
    Started shop(kBuiltGrocer);
    Started launcher(standIns.Put(QStringLiteral("programs/lobby")));
    // The teacher's own program lives there too, and is no pupil's.
    Started teacher(standIns.Put(QStringLiteral("programs/teacher")));
    // Namesakes: in a folder inside the programs', beside it under a longer name, elsewhere.
    Started inside(standIns.Put(QStringLiteral("programs/old/grocer")));
    Started beside(standIns.Put(QStringLiteral("programs-old/grocer")));
    Started elsewhere(standIns.Put(QStringLiteral("grocer")));
    const std::vector<pid_t> namesakes{inside.Pid(), beside.Pid(), elsewhere.Pid()};

    const std::vector<PupilProgram> built = PupilPrograms(kBuiltFolder).Running();
    const std::optional<PupilProgram> found = Find(built, shop.Pid());
    ASSERT_TRUE(found.has_value()) << "the food section as built is not listed";
    EXPECT_EQ(found->program, QStringLiteral("grocer"));
    EXPECT_EQ(found->Name(), QStringLiteral("食品売り場"));
    EXPECT_GE(found->secondsRunning, 0);
    EXPECT_LT(found->secondsRunning, 60);
    for (pid_t pid : namesakes) EXPECT_FALSE(Find(built, pid)) << "a namesake " << pid;

    const std::vector<PupilProgram> copies =
        PupilPrograms(standIns.Path(QStringLiteral("programs"))).Running();
    const std::optional<PupilProgram> lobby = Find(copies, launcher.Pid());
    ASSERT_TRUE(lobby.has_value());
    EXPECT_EQ(lobby->Name(), QStringLiteral("ランチャー（はじめの画面）"));
    EXPECT_FALSE(Find(copies, teacher.Pid()));
    EXPECT_FALSE(Find(copies, shop.Pid())) << "the folder's own programs only";
    for (pid_t pid : namesakes) EXPECT_FALSE(Find(copies, pid)) << "a namesake " << pid;

    // Another account's program from the very folder is that account's to end.
    if (::getuid() == 0) {
        for (const QString& folder : {standIns.Root(), standIns.Path(QStringLiteral("programs"))}) {
            QFile::setPermissions(folder,
                                  QFile::permissions(folder) | QFile::ReadOther | QFile::ExeOther);
        }
        // By system call: the C library's setuid waits for threads the new process lacks.
        Started someoneElses(standIns.Put(QStringLiteral("programs/diner")), {}, [] {
            if (::syscall(SYS_setgid, 65534) != 0 || ::syscall(SYS_setuid, 65534) != 0) {
                ::_exit(126);
            }
        });
        const std::vector<PupilProgram> again =
            PupilPrograms(standIns.Path(QStringLiteral("programs"))).Running();
        EXPECT_TRUE(Find(again, launcher.Pid()));
        EXPECT_FALSE(Find(again, someoneElses.Pid()));
    }
}

// A process whose file in the programs' folder was deleted or replaced since it started runs
// some other program that merely had the name: it is neither listed nor ended.
TEST(PupilPrograms, NeverTakesAProcessWhoseFileIsNoLongerInTheFolder) {
    struct Case {
        const char* what;
        std::function<void(const QString& file, const StandIns& standIns)> change;
    };
    const Case cases[] = {
        {"deleted", [](const QString& file, const StandIns&) { QFile::remove(file); }},
        {"replaced by another file",
         [](const QString& file, const StandIns& standIns) {
             const QString other = standIns.Put(QStringLiteral("other"));
             ASSERT_EQ(::rename(QFile::encodeName(other).constData(),
                                QFile::encodeName(file).constData()),
                       0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandIns standIns;
        const QString file = standIns.Put(QStringLiteral("programs/grocer"));
        PupilPrograms programs(standIns.Path(QStringLiteral("programs")));
        Started process(file, {QStringLiteral("--block-term")});
        const std::optional<PupilProgram> listed = Find(programs.Running(), process.Pid());
        ASSERT_TRUE(listed.has_value()) << "the very file is not listed";

        c.change(file, standIns);
        EXPECT_FALSE(Find(programs.Running(), process.Pid()));
        // Listed before the change, it is not ended after it.
        EXPECT_EQ(EndAndWait(programs, *listed), EndResult::kNotAllowed);
        EXPECT_FALSE(TermPending(process.Pid()));
        EXPECT_EQ(process.Process().state(), QProcess::Running);
    }
}

TEST(PupilPrograms, EndsAProgramOnThePoliteSignalAndKillsOneThatHangs) {
    StandIns standIns;
    const QString hungFolder = standIns.Path(QStringLiteral("programs"));
    const QString hung = standIns.Put(QStringLiteral("programs/grocer"));
    const qint64 grace = PupilPrograms::kGrace.count();
    struct Case {
        const char* what;
        QString folder, program;
        QStringList arguments;
        EndResult result;
    };
    const Case cases[] = {
        {"the food section as built", kBuiltFolder, kBuiltGrocer, {}, EndResult::kEnded},
        {"a program deaf to SIGTERM",
         hungFolder,
         hung,
         {QStringLiteral("--block-term")},
         EndResult::kForced},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Started process(c.program, c.arguments);
        PupilPrograms programs(c.folder);
        const std::optional<PupilProgram> listed = Find(programs.Running(), process.Pid());
        ASSERT_TRUE(listed.has_value());
        QElapsedTimer clock;
        clock.start();
        const bool forced = c.result == EndResult::kForced;
        const std::optional<EndResult> result = EndAndWait(programs, *listed, [&] {
            if (forced) {
                EXPECT_TRUE(TermPending(process.Pid())) << "not asked politely first";
            }
        });
        const qint64 took = clock.elapsed();
        EXPECT_EQ(result, c.result);
        if (forced) {
            EXPECT_GE(took, grace - 100);
            EXPECT_LT(took, 2 * grace);
        } else {
            EXPECT_LT(took, grace);
        }
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return process.Process().state() == QProcess::NotRunning; }, 5000));
        EXPECT_EQ(process.Process().exitStatus(), QProcess::CrashExit) << "not ended by a signal";
        EXPECT_FALSE(Find(programs.Running(), process.Pid()));
    }
}

TEST(PupilPrograms, SendsNothingToAProcessThatIsNoLongerTheOneListed) {
    StandIns standIns;
    const QString grocer = standIns.Put(QStringLiteral("programs/grocer"));
    PupilPrograms programs(standIns.Path(QStringLiteral("programs")));

    // Its pid taken by a newer process, which started at another time.
    Started newer(grocer, {QStringLiteral("--block-term")});
    std::optional<PupilProgram> listed = Find(programs.Running(), newer.Pid());
    ASSERT_TRUE(listed.has_value());
    PupilProgram older = *listed;
    older.started -= 1;
    EXPECT_EQ(EndAndWait(programs, older), EndResult::kAlreadyEnded);
    EXPECT_FALSE(TermPending(newer.Pid()));
    EXPECT_EQ(newer.Process().state(), QProcess::Running);

    // Ended and collected since the list was made.
    {
        Started ended(grocer);
        listed = Find(programs.Running(), ended.Pid());
        ASSERT_TRUE(listed.has_value());
        ended.Process().kill();
        ASSERT_TRUE(ended.Process().waitForFinished(5000));
    }
    EXPECT_EQ(EndAndWait(programs, *listed), EndResult::kAlreadyEnded);

    // Ended, and not yet collected by the program that started it: a zombie is no program.
    const std::string path = grocer.toStdString();
    char* arguments[] = {const_cast<char*>(path.c_str()), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t zombie = 0;
    ASSERT_EQ(posix_spawn(&zombie, path.c_str(), &quiet, nullptr, arguments, environ), 0);
    posix_spawn_file_actions_destroy(&quiet);
    listed = Find(programs.Running(), zombie);
    ::kill(zombie, SIGKILL);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ProcessState(zombie) == 'Z'; }, 5000));
    EXPECT_FALSE(Find(programs.Running(), zombie));
    if (listed) {
        EXPECT_EQ(EndAndWait(programs, *listed), EndResult::kAlreadyEnded);
    }
    EXPECT_EQ(::waitpid(zombie, nullptr, 0), zombie);
    EXPECT_TRUE(listed.has_value());
}

// Rows as "name pid", in the order of their text, as one line.
std::string Listing(QStringList rows) {
    rows.sort();
    return rows.join(QStringLiteral(" / ")).toStdString();
}

QString Cell(const QTableView* list, int row, int column) {
    return list->model()->index(row, column).data().toString();
}

std::string Rows(const QTableView* list) {
    QStringList rows;
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        rows << Cell(list, row, 0) + QLatin1Char(' ') + Cell(list, row, 1);
    }
    return Listing(rows);
}

QString Row(const QString& name, pid_t pid) {
    return name + QLatin1Char(' ') + QString::number(pid);
}

// Whether the window tells the teacher something with `words` in it.
bool Says(const QWidget& window, const QString& words) {
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (label->text().contains(words)) return true;
    }
    return false;
}

TEST(TeacherWindow, EndsAChosenPupilsProgramOnlyWhenTheTeacherSaysYes) {
    testing::WorkDir dir;
    StandIns standIns;
    Started launcher(standIns.Put(QStringLiteral("programs/lobby")));
    Started hung(standIns.Put(QStringLiteral("programs/grocer")), {QStringLiteral("--block-term")});
    testing::FakeTeacherServices desktop;
    TeacherWindow window{ClassSettings{}, desktop, standIns.Path(QStringLiteral("programs"))};
    window.show();
    auto* tabs = window.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    for (int tab = 0; tab < tabs->count(); ++tab) {
        if (tabs->tabText(tab) == QStringLiteral("動いている画面")) tabs->setCurrentIndex(tab);
    }
    auto* list = window.findChild<QTableView*>(QStringLiteral("runningList"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());
    const QString launcherRow = Row(QStringLiteral("ランチャー（はじめの画面）"), launcher.Pid());
    const QString hungRow = Row(QStringLiteral("食品売り場"), hung.Pid());
    EXPECT_EQ(Rows(list), Listing({launcherRow, hungRow}));

    // A program opened since is listed when the teacher asks.
    Started diner(standIns.Put(QStringLiteral("programs/diner")));
    const QString dinerRow = Row(QStringLiteral("フードコート"), diner.Pid());
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("refreshRunning")),
                      Qt::LeftButton);
    EXPECT_EQ(Rows(list), Listing({launcherRow, dinerRow, hungRow}));

    for (int row = 0; row < list->model()->rowCount(); ++row) {
        if (Cell(list, row, 1) == QString::number(hung.Pid())) list->selectRow(row);
    }
    auto* end = window.findChild<QPushButton*>(QStringLiteral("endProgram"));
    ASSERT_NE(end, nullptr);
    QTest::mouseClick(end, Qt::LeftButton);
    ASSERT_EQ(desktop.questions.size(), 1);
    const QString named = QStringLiteral("食品売り場（番号 %1）").arg(hung.Pid());
    EXPECT_TRUE(desktop.questions.front().startsWith(named + QStringLiteral("を終わらせます")))
        << desktop.questions.front().toStdString();
    EXPECT_TRUE(desktop.questions.front().contains(QStringLiteral("消えて")));
    EXPECT_FALSE(TermPending(hung.Pid())) << "a signal sent though the teacher said no";

    desktop.yes = true;
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(end, Qt::LeftButton);
    EXPECT_LT(clock.elapsed(), 1000) << "the window waited for the program";
    EXPECT_TRUE(Says(window, named + QStringLiteral("を終わらせています")));
    EXPECT_TRUE(TermPending(hung.Pid()));
    // Pressed again while it is being ended: nothing more is asked or sent.
    QTest::mouseClick(end, Qt::LeftButton);
    EXPECT_EQ(desktop.questions.size(), 2);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return Rows(list) == Listing({launcherRow, dinerRow});
        },
        6000));
    EXPECT_TRUE(Says(window, named + QStringLiteral("は終わる合図に答えなかったので")));
    EXPECT_EQ(Rows(list), Listing({launcherRow, dinerRow}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return hung.Process().state() == QProcess::NotRunning; }));
    EXPECT_EQ(launcher.Process().state(), QProcess::Running);
}

}  // namespace
}  // namespace minaton
