// The real teacher's program taking one class out of a municipality's bulk roster of forty
// schools (about 15 MB): its time from start to end, and the most memory it held.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "tests/support/sample_roster.h"

namespace {

// Runs the program in `folder` and gives its wall time in seconds and its peak memory in bytes.
std::pair<double, double> RunTeacher(const std::string& folder, const std::string& roster,
                                     const std::string& klass) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(126);
        // What it says of each round is the same.
        if (const int quiet = open("/dev/null", O_WRONLY); quiet >= 0) dup2(quiet, STDOUT_FILENO);
        execl(MINATON_TEACHER, "teacher", "--import-class", roster.c_str(), "--class",
              klass.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("the teacher's program did not take the class in");
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return {took.count(), double(usage.ru_maxrss) * 1024.0};
}

void BM_OneClassOutOfAMunicipalitysRoster(benchmark::State& state) {
    QTemporaryDir dir;
    const QString roster = QDir(dir.path()).filePath(QStringLiteral("board"));
    minaton::testing::WriteSampleRoster(roster, {40, 20, 35, {}});
    qint64 size = 0;
    for (const QFileInfo& file : QDir(roster).entryInfoList(QDir::Files)) size += file.size();
    double most = 0;
    int round = 0;
    for (auto _ : state) {
        // A fresh record each round: every pupil of the class is new to it.
        const QString work = QDir(dir.path()).filePath(QStringLiteral("work-%1").arg(++round));
        QDir().mkpath(work);
        const auto [seconds, bytes] =
            RunTeacher(work.toStdString(), roster.toStdString(),
                       minaton::testing::SampleClassId(17, 1).toStdString());
        state.SetIterationTime(seconds);
        most = std::max(most, bytes);
    }
    state.counters["peak_MiB"] = most / (1024.0 * 1024.0);
    state.counters["roster_MB"] = double(size) / 1e6;
}
BENCHMARK(BM_OneClassOutOfAMunicipalitysRoster)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
