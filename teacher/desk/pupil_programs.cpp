#include "teacher/desk/pupil_programs.h"

#include <limits.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>

#include "shops/shop_names.h"

namespace minaton {

namespace {

// How often a program being ended is looked at.
constexpr std::chrono::milliseconds kLook{50};

const char kLauncher[] = "lobby";

bool IsPupilProgram(const std::string& name) {
    if (name == kLauncher) return true;
    return std::ranges::any_of(Shops(),
                               [&](const ShopEntry& shop) { return name == shop.program; });
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string ProcFile(pid_t pid, const char* file) {
    return ReadAll("/proc/" + std::to_string(pid) + "/" + file);
}

struct ProcessStat {
    char state = '?';
    unsigned long long started = 0;
};

// Fields 3 and 22 of /proc/<pid>/stat. The name in field 2 may hold spaces and parentheses, so
// the fields are counted after its last ')'.
std::optional<ProcessStat> ReadStat(pid_t pid) {
    const std::string text = ProcFile(pid, "stat");
    const std::size_t nameEnd = text.rfind(')');
    if (nameEnd == std::string::npos) return std::nullopt;
    std::istringstream fields(text.substr(nameEnd + 1));
    ProcessStat stat;
    std::string skipped;
    fields >> stat.state;
    for (int field = 4; field < 22; ++field) fields >> skipped;
    if (!(fields >> stat.started)) return std::nullopt;
    return stat;
}

// The very process that was listed, and not one that has ended and waits for its parent to
// collect it.
bool StillThere(const PupilProgram& program) {
    const std::optional<ProcessStat> stat = ReadStat(program.pid);
    return stat && stat->started == program.started && stat->state != 'Z' && stat->state != 'X';
}

std::optional<uid_t> RealUid(pid_t pid) {
    std::istringstream status(ProcFile(pid, "status"));
    for (std::string line; std::getline(status, line);) {
        if (!line.starts_with("Uid:")) continue;
        std::istringstream ids(line.substr(4));
        uid_t real = 0;
        if (ids >> real) return real;
    }
    return std::nullopt;
}

// The path the process was started from, as the system names it; a file deleted or replaced
// since has " (deleted)" after it.
std::string ProgramPath(pid_t pid) {
    char path[PATH_MAX];
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    const ssize_t length = ::readlink(link.c_str(), path, sizeof path);
    if (length <= 0 || length == static_cast<ssize_t>(sizeof path)) return {};
    return std::string(path, static_cast<std::size_t>(length));
}

// Whether the process runs the very file at `file`: the same device and inode. A file deleted
// or replaced since it started is another program that merely had the name.
bool RunsFile(pid_t pid, const std::string& file) {
    struct stat running {};
    struct stat there {};
    const std::string exe = "/proc/" + std::to_string(pid) + "/exe";
    return ::stat(exe.c_str(), &running) == 0 && ::stat(file.c_str(), &there) == 0 &&
           running.st_dev == there.st_dev && running.st_ino == there.st_ino;
}

double SecondsSinceBoot() {
    std::istringstream uptime(ReadAll("/proc/uptime"));
    double seconds = 0;
    uptime >> seconds;
    return seconds;
}

// A listed process to signal, through a pidfd where the system has them: a pidfd stays with its
// process, so a signal can never reach a newer one given the same pid. By system call, since
// the C library's wrappers are missing from its C++ declarations on some releases.
class Target {
public:
    explicit Target(const PupilProgram& program)
        : program_(program), pidfd_(int(::syscall(SYS_pidfd_open, program.pid, 0))) {}
    ~Target() {
        if (pidfd_ >= 0) ::close(pidfd_);
    }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    const PupilProgram& Program() const { return program_; }

    // Nothing when the signal was sent.
    std::optional<EndResult> Send(int signal) const {
        if (!StillThere(program_)) return EndResult::kAlreadyEnded;
        const int sent = pidfd_ >= 0
                             ? int(::syscall(SYS_pidfd_send_signal, pidfd_, signal, nullptr, 0))
                             : ::kill(program_.pid, signal);
        if (sent == 0) return std::nullopt;
        return errno == ESRCH ? EndResult::kAlreadyEnded : EndResult::kNotAllowed;
    }

private:
    PupilProgram program_;
    int pidfd_;
};

}  // namespace

QString PupilProgram::Name() const {
    if (program == QLatin1String(kLauncher)) return QStringLiteral("ランチャー（はじめの画面）");
    return ShopCaption(program);
}

QString PupilProgram::NameAndNumber() const {
    return QStringLiteral("%1（番号 %2）").arg(Name(), QString::number(pid));
}

QString PupilProgram::RunningFor() const {
    const qint64 minutes = secondsRunning / 60;
    const qint64 hours = minutes / 60;
    if (minutes < 1) return QStringLiteral("1分未満");
    if (hours < 1) return QStringLiteral("%1分").arg(minutes);
    if (hours < 24) return QStringLiteral("%1時間%2分").arg(hours).arg(minutes % 60);
    return QStringLiteral("%1日%2時間").arg(hours / 24).arg(hours % 24);
}

QString Ended(const QString& named, EndResult result) {
    const QString lastResort = QStringLiteral("ログアウトするか、計算機を再起動してください。");
    switch (result) {
        case EndResult::kEnded:
            return QStringLiteral("%1を終わらせました。").arg(named);
        case EndResult::kForced:
            return QStringLiteral("%1は終わる合図に答えなかったので、強制的に終わらせました。")
                .arg(named);
        case EndResult::kAlreadyEnded:
            return QStringLiteral("%1は、もう終わっていました。何もしていません。").arg(named);
        case EndResult::kNotAllowed:
            return QStringLiteral("%1を終わらせることができませんでした。").arg(named) + lastResort;
        case EndResult::kStillThere:
            return QStringLiteral("%1は、終わらせようとしても残っています。").arg(named) +
                   lastResort;
    }
    return {};
}

PupilPrograms::PupilPrograms(const QString& programFolder, QObject* parent)
    : QObject(parent), folder_(QFileInfo(programFolder).canonicalFilePath()) {}

std::vector<PupilProgram> PupilPrograms::Running() const {
    std::vector<PupilProgram> running;
    if (folder_.isEmpty()) return running;
    const std::string folder = folder_.toStdString();
    const long ticks = ::sysconf(_SC_CLK_TCK);
    const double now = SecondsSinceBoot();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number || pid == ::getpid()) continue;
        // The file itself, not the name the process gives itself: a program of the same name
        // from another folder is someone else's.
        const std::string file = ProgramPath(pid);
        const std::size_t slash = file.rfind('/');
        if (slash == std::string::npos || file.substr(0, slash) != folder ||
            !IsPupilProgram(file.substr(slash + 1)) || !RunsFile(pid, file)) {
            continue;
        }
        if (RealUid(pid) != ::getuid()) continue;
        const std::optional<ProcessStat> stat = ReadStat(pid);
        if (!stat || stat->state == 'Z' || stat->state == 'X') continue;
        const double started = ticks > 0 ? double(stat->started) / double(ticks) : now;
        running.push_back({.pid = pid,
                           .program = QString::fromStdString(file.substr(slash + 1)),
                           .started = stat->started,
                           .secondsRunning = std::max<qint64>(0, qint64(now - started))});
    }
    std::ranges::sort(running, [](const PupilProgram& a, const PupilProgram& b) {
        return std::tie(a.started, a.pid) < std::tie(b.started, b.pid);
    });
    return running;
}

void PupilPrograms::End(const PupilProgram& program, std::function<void(EndResult)> done) {
    // Its file may have been replaced since it was listed: then it is no longer ours to end.
    if (StillThere(program) &&
        !RunsFile(program.pid, (folder_ + QLatin1Char('/') + program.program).toStdString())) {
        done(EndResult::kNotAllowed);
        return;
    }
    auto target = std::make_shared<Target>(program);
    if (const std::optional<EndResult> refused = target->Send(SIGTERM)) {
        done(*refused);
        return;
    }
    auto* look = new QTimer(this);
    auto since = std::make_shared<QElapsedTimer>();
    since->start();
    auto killed = std::make_shared<bool>(false);
    const auto finish = [look, done](EndResult result) {
        look->stop();
        look->deleteLater();
        done(result);
    };
    look->callOnTimeout([=] {
        if (!StillThere(target->Program())) {
            finish(*killed ? EndResult::kForced : EndResult::kEnded);
        } else if (!*killed && since->elapsed() >= kGrace.count()) {
            // Hung, or deaf to the polite signal: the teacher has waited long enough.
            if (const std::optional<EndResult> refused = target->Send(SIGKILL)) {
                finish(*refused == EndResult::kAlreadyEnded ? EndResult::kEnded : *refused);
                return;
            }
            *killed = true;
        } else if (*killed && since->elapsed() >= 2 * kGrace.count()) {
            finish(EndResult::kStillThere);
        }
    });
    look->start(kLook);
}

}  // namespace minaton
