// Keeps one trip in the learning record, written on a thread of its own so that a slow, full or
// locked database never holds a screen.
#pragma once

#include <QString>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <variant>

#include "record/store/record_store.h"
#include "record/trips/trip_log.h"

namespace minaton {

// Who is recording: the pupil working on this computer now (by default the computer
// account's name) and the computer.
QString ThisComputersPupil();
QString ThisComputer();

// The pupil a trip is recorded for: by name, and by the class list's id when they chose
// themselves on the launcher's tiles.
struct PupilOnTrip {
    PupilOnTrip(QString pupilName, QString classId = {})
        : name(std::move(pupilName)), id(std::move(classId)) {}
    QString name;
    QString id;
};

// What the launcher tells a shop it starts of the pupil who chose themselves.
inline constexpr char kPupilIdVariable[] = "MINATON_PUPIL_ID";
inline constexpr char kPupilNameVariable[] = "MINATON_PUPIL_NAME";
// The pupil the launcher named, else the settings' pupil `otherwise`, else the computer
// account's: a name or id the record could not keep is not used, and said in the problems file.
PupilOnTrip PupilFromLauncher(const QString& otherwise);

class TripRecorder : public TripLog {
public:
    // Begins a trip of `shop` in the record at `path`. `written` runs on the writer's thread
    // after each record is written (to wake the sender). A recorder made `held` writes nothing
    // before Begin(): opening the record would take from a program's first window.
    TripRecorder(const QString& path, const QString& shop, const PupilOnTrip& pupil,
                 const QString& computer, std::function<void()> written = {}, bool held = false);
    // Finish(kPatienceAtTheEnd).
    ~TripRecorder() override;

    // What the end of a program allows: a second in all, half of it for a signal.
    static constexpr std::chrono::milliseconds kPatienceAtTheEnd{700};
    static constexpr std::chrono::milliseconds kPatienceOnASignal{300};

    void Note(const TripEvent& event) override;

    // Lets a held recorder write what was noted and all that follows.
    void Begin();

    // Waits until everything noted so far is written or has failed (for tests and the end).
    // True when nothing is left waiting.
    bool Settle(std::chrono::milliseconds patience);

    // Begins, if held, gives the writer `patience` more, stops it, and keeps what it could not
    // write in a pending file beside the record for the next program. Nothing is noted after it.
    void Finish(std::chrono::milliseconds patience);

    const QString& TripId() const { return trip_.id; }
    // Whether the trip's end was noted.
    bool Ended();

private:
    using Job = std::variant<TripStart, EventRow>;

    void Write();
    // Writes one job; the problem, empty when it was written.
    QString WriteOne(const Job& job);

    const QString path_;
    const std::function<void()> written_;
    TripStart trip_;
    int sequence_ = 0;
    bool ended_ = false;
    bool overflowed_ = false;

    // The writer's own.
    std::unique_ptr<RecordStore> store_;
    bool checked_ = false;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> waiting_;
    bool busy_ = false;  // the writer is on a job
    bool held_;
    bool stopping_ = false;
    bool finished_ = false;
    std::thread writer_;
};

}  // namespace minaton
