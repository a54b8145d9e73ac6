/*
 * Records one trip from a background thread, so that the pupil's program does not wait on the
 * record file. The constructor queues the trip's start and starts the writer, and Note queues each
 * event with the next sequence number. Write takes jobs off the front one at a time, opens the
 * RecordStore when first needed and retries a failing job every second. waiting_, busy_, stopping_
 * and ended_ are shared under mutex_, and changed_ wakes both the writer and Settle. The
 * destructor waits briefly for the queue to drain, then stops the writer.
 */
#include "record/trip_recorder.h"

#include <pwd.h>
#include <unistd.h>

#include <QSysInfo>
#include <QUuid>
#include <memory>

#include "record/record_problems.h"
#include "record/trip_events.h"

namespace minaton {

namespace {

QString NewId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Jobs kept while the record cannot be written; a trip is far shorter than this.
constexpr std::size_t kMostWaiting = 10000;
constexpr auto kRetryAfter = std::chrono::seconds(1);
constexpr auto kPatienceAtTheEnd = std::chrono::seconds(2);

}  // namespace

QString ThisComputersPupil() {
    // The account's name from the password database comes first; USER is read only when there is
    // none.
    if (const passwd* account = getpwuid(getuid()); account != nullptr && account->pw_name) {
        return QString::fromLocal8Bit(account->pw_name);
    }
    return qEnvironmentVariable("USER");
}

QString ThisComputer() { return QSysInfo::machineHostName(); }

TripRecorder::TripRecorder(const QString& path, const QString& shop, const QString& pupil,
                           const QString& computer, std::function<void()> written)
    : path_(path),
      written_(std::move(written)),
      trip_{NewId(), pupil, computer, shop, QDateTime::currentDateTime()} {
    // The trip's start is queued first, so it is written before any of its events.
    waiting_.push_back(trip_);
    // The thread starts last, once every member it reads is set.
    writer_ = std::thread([this] { Write(); });
}

TripRecorder::~TripRecorder() {
    // This waits up to two seconds. After stopping_ is set, the writer still writes whatever
    // waits, unless a write fails; then the rest is dropped.
    Settle(kPatienceAtTheEnd);
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    writer_.join();
}

void TripRecorder::Note(const TripEvent& event) {
    {
        std::lock_guard lock(mutex_);
        // ended_ is set even when the queue is full and the event itself is dropped.
        if (event.kind == trip_events::kTripEnded) ended_ = true;
        if (waiting_.size() >= kMostWaiting) return;
        // sequence_ advances only for queued events, so a dropped event leaves no gap in the
        // numbers.
        waiting_.push_back(EventRow{NewId(), trip_.id, ++sequence_, QDateTime::currentDateTime(),
                                    event.kind, event.detail});
    }
    changed_.notify_all();
}

bool TripRecorder::Ended() {
    std::lock_guard lock(mutex_);
    return ended_;
}

bool TripRecorder::Settle(std::chrono::milliseconds patience) {
    std::unique_lock lock(mutex_);
    // True when, within `patience`, the queue has drained and no write is under way; false when
    // the time runs out.
    return changed_.wait_for(lock, patience, [this] { return waiting_.empty() && !busy_; });
}

void TripRecorder::Write() {
    std::unique_ptr<RecordStore> store;
    QString lastProblem;
    std::unique_lock lock(mutex_);
    while (true) {
        // This wakes on a new job or on stopping; the predicate guards against spurious wakeups.
        changed_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (waiting_.empty()) return;  // stopping, nothing left
        // The job is copied and left at the front until it is written, so a failed write is
        // retried with the same job and Settle still sees it waiting.
        const Job job = waiting_.front();
        busy_ = true;
        // The lock is released during the write, so Note can queue events meanwhile.
        lock.unlock();
        QString problem;
        try {
            if (!store) store = std::make_unique<RecordStore>(path_);
            if (const auto* trip = std::get_if<TripStart>(&job)) {
                store->AddTrip(*trip);
            } else {
                store->AddEvent(std::get<EventRow>(job));
            }
        } catch (const std::exception& failure) {
            problem = QString::fromUtf8(failure.what());
            store.reset();  // opened afresh next time: the file may have been mended
        }
        // The trip goes on; the teacher learns of it from the problems kept.
        if (!problem.isEmpty() && problem != lastProblem) ReportRecordProblem(problem);
        if (problem.isEmpty() && written_) written_();
        lastProblem = problem;
        lock.lock();
        busy_ = false;
        if (problem.isEmpty()) {
            waiting_.pop_front();
        } else if (stopping_) {
            waiting_.clear();
        } else {
            changed_.notify_all();
            // Waits up to kRetryAfter before retrying the same job, ending early on stopping.
            changed_.wait_for(lock, kRetryAfter, [this] { return stopping_; });
            if (stopping_) waiting_.clear();
        }
        changed_.notify_all();
    }
}

}  // namespace minaton
