// The pupils' programs running for this account on this computer, and a way to end one that
// hangs or whose window is lost: asked politely first, forced two seconds later. Linux only: it
// reads /proc.
#pragma once

#include <sys/types.h>

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <vector>

namespace minaton {

struct PupilProgram {
    pid_t pid = 0;
    QString program;  // the file's name: "lobby", "grocer", ...
    // Clock ticks after boot, field 22 of /proc/<pid>/stat: with the pid, this one process, so
    // a pid taken over by a newer process is never mistaken for it.
    unsigned long long started = 0;
    qint64 secondsRunning = 0;

    // What the teacher calls it: 「食品売り場」, 「ランチャー（はじめの画面）」.
    QString Name() const;
    // The name with its number, as the running list shows it.
    QString NameAndNumber() const;
    // How long it has been open, as a teacher says it: 「1時間5分」.
    QString RunningFor() const;
};

enum class EndResult {
    kEnded,         // it ended on the polite signal
    kForced,        // it did not, and was killed
    kAlreadyEnded,  // it had ended before anything was sent
    kNotAllowed,    // the system refused the signal
    kStillThere,    // killed, and yet not gone (stuck in the system)
};

// What became of a program the teacher ended, `named` as the list shows it.
QString Ended(const QString& named, EndResult result);

class PupilPrograms : public QObject {
public:
    // How long a program has to end on its own before it is killed.
    static constexpr std::chrono::milliseconds kGrace{2000};

    // Only programs started from `programFolder` count, the folder the programs start each
    // other from.
    explicit PupilPrograms(const QString& programFolder, QObject* parent = nullptr);

    // This account's launcher and shops from that folder, the oldest first; never this process.
    std::vector<PupilProgram> Running() const;

    // Sends SIGTERM, then SIGKILL after kGrace if the program is still there, and calls `done`
    // from the event loop once it is gone or given up on; at once when nothing was sent. The
    // start time is checked before each signal.
    void End(const PupilProgram& program, std::function<void(EndResult)> done);

private:
    QString folder_;
};

}  // namespace minaton
