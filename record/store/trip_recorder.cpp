#include "record/store/trip_recorder.h"

#include <pwd.h>
#include <unistd.h>

#include <QSysInfo>
#include <QUuid>
#include <iostream>
#include <memory>

#include "record/bounds/kept_text.h"
#include "record/class_list/class_list.h"
#include "record/files/record_files.h"
#include "record/files/record_problems.h"
#include "record/store/pending_records.h"
#include "record/trips/trip_events.h"

namespace minaton {

namespace {

QString NewId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Jobs kept while the record cannot be written; a trip is far shorter than this.
constexpr std::size_t kMostWaiting = 10000;
constexpr auto kRetryAfter = std::chrono::milliseconds(250);

// Something that shows, no control: what the server takes as a pupil's name.
bool IsKeptPupilName(const QString& name) { return FitsField(name, 1, kLongestPupilText, true); }

}  // namespace

QString ThisComputersPupil() {
    if (const passwd* account = getpwuid(getuid()); account != nullptr && account->pw_name) {
        return QString::fromLocal8Bit(account->pw_name);
    }
    return qEnvironmentVariable("USER");
}

QString ThisComputer() { return QSysInfo::machineHostName(); }

PupilOnTrip PupilFromLauncher(const QString& otherwise) {
    const QString name = qEnvironmentVariable(kPupilNameVariable);
    const QString id = qEnvironmentVariable(kPupilIdVariable);
    // A name without an id is no pupil of the list.
    if (!name.trimmed().isEmpty() && !id.isEmpty()) {
        if (IsKeptPupilName(name) && FitsField(id, 1, kLongestPupilText)) {
            return PupilOnTrip(VisiblyTrimmed(name), id);
        }
        // The server would refuse the trip for good; the value itself is not repeated.
        ReportRecordProblem(QStringLiteral(
            "ランチャーから渡された児童生徒の名前か番号が長すぎるか、使えない文字を含むので、"
            "使いませんでした"));
    }
    if (IsKeptPupilName(otherwise)) return PupilOnTrip(VisiblyTrimmed(otherwise));
    ReportRecordProblem(QStringLiteral(
        "設定の児童生徒の名前が長すぎるか、使えない文字を含むので、この計算機のアカウントの名前で"
        "記録しました"));
    return PupilOnTrip(ThisComputersPupil());
}

TripRecorder::TripRecorder(const QString& path, const QString& shop, const PupilOnTrip& pupil,
                           const QString& computer, std::function<void()> written, bool held)
    : path_(path),
      written_(std::move(written)),
      trip_{NewId(), pupil.name, computer, shop, QDateTime::currentDateTime(), pupil.id},
      held_(held) {
    waiting_.push_back(trip_);
    writer_ = std::thread([this] { Write(); });
}

void TripRecorder::Begin() {
    {
        std::lock_guard lock(mutex_);
        held_ = false;
    }
    changed_.notify_all();
}

TripRecorder::~TripRecorder() { Finish(kPatienceAtTheEnd); }

void TripRecorder::Note(const TripEvent& event) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        if (event.kind == trip_events::kTripEnded) ended_ = true;
        if (waiting_.size() >= kMostWaiting) {
            if (!overflowed_)
                std::cerr << "learning record: too many records waiting; "
                             "the trip's later events are not kept"
                          << std::endl;
            overflowed_ = true;
            return;
        }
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
    return changed_.wait_for(lock, patience, [this] { return waiting_.empty() && !busy_; });
}

void TripRecorder::Finish(std::chrono::milliseconds patience) {
    Begin();
    Settle(patience);
    {
        std::lock_guard lock(mutex_);
        if (finished_) return;
        finished_ = true;
        stopping_ = true;
    }
    changed_.notify_all();
    // The writer ends its job in hand (a locked record keeps it no longer than the busy
    // timeout) and takes no other.
    writer_.join();
    std::vector<TripStart> trips;
    std::vector<EventRow> events;
    for (const Job& job : waiting_) {
        if (const auto* trip = std::get_if<TripStart>(&job)) {
            trips.push_back(*trip);
        } else {
            events.push_back(std::get<EventRow>(job));
        }
    }
    waiting_.clear();
    // Its trip goes with every event, so that the file stands on its own.
    if (trips.empty() && !events.empty()) trips.push_back(trip_);
    KeepPending(path_, trips, events);
}

QString TripRecorder::WriteOne(const Job& job) {
    if (!RoomFor(path_)) return QStringLiteral("less than 1 MiB free; the record waits");
    for (bool movedAside = false;; movedAside = true) {
        try {
            if (!store_) {
                // A damaged record is put aside rather than written on.
                store_ = std::make_unique<RecordStore>(
                    path_, checked_ ? RecordStore::Check::None : RecordStore::Check::Daily);
                checked_ = true;
                // Stopped at once when the trip ends: what is left waits for the next program.
                MergePending(*store_, path_, [this] {
                    std::lock_guard lock(mutex_);
                    return !stopping_;
                });
            }
            if (const auto* trip = std::get_if<TripStart>(&job)) {
                store_->AddTrip(*trip);
            } else {
                store_->AddEvent(std::get<EventRow>(job));
            }
            return {};
        } catch (const DamagedRecord& damage) {
            store_.reset();
            if (movedAside) return QString::fromUtf8(damage.what());
            const QString aside = MoveDamagedRecordAside(path_);
            ReportRecordProblem(
                QStringLiteral(
                    "学習の記録がこわれていたので %1 に移し、新しい記録を始めました（%2）")
                    .arg(aside, QString::fromUtf8(damage.what())));
            checked_ = false;
        } catch (const std::exception& failure) {
            store_.reset();  // opened afresh next time: the file may have been mended
            return QString::fromUtf8(failure.what());
        }
    }
}

void TripRecorder::Write() {
    QString lastProblem;
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return stopping_ || (!held_ && !waiting_.empty()); });
        if (stopping_ || waiting_.empty()) break;
        const Job job = waiting_.front();
        busy_ = true;
        lock.unlock();
        QString problem;
        try {
            problem = WriteOne(job);
            // The trip goes on; the teacher learns of it from the problems kept.
            if (!problem.isEmpty() && problem != lastProblem) ReportRecordProblem(problem);
            if (problem.isEmpty() && written_) written_();
        } catch (...) {
            problem = QStringLiteral("unexpected failure");  // never out of the thread
        }
        lastProblem = problem;
        lock.lock();
        busy_ = false;
        if (problem.isEmpty()) {
            waiting_.pop_front();
        } else if (!stopping_) {
            changed_.notify_all();
            changed_.wait_for(lock, kRetryAfter, [this] { return stopping_; });
        }
        changed_.notify_all();
    }
    lock.unlock();
    store_.reset();  // closed on the thread that made it
}

}  // namespace minaton
