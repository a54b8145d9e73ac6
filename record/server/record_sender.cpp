#include "record/server/record_sender.h"

#include <sys/stat.h>

#include <QFile>
#include <memory>

#include "record/files/record_problems.h"
#include "record/server/school_server.h"
#include "record/store/pending_records.h"
#include "record/store/record_store.h"

namespace minaton {

namespace {

// Another program's writing is noticed within this; the record's outbox is cheap to look at.
constexpr auto kLookAgainAfter = std::chrono::seconds(2);
// Deletions on the server are looked for this often even with nothing to send.
constexpr auto kDeletionsEvery = std::chrono::seconds(60);
// An idle connection is given back to the server after this.
constexpr auto kIdleConnection = std::chrono::seconds(20);

// The record file as it stands: a record moved aside and made anew is opened afresh.
std::pair<dev_t, ino_t> Identity(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return {0, 0};
    return {info.st_dev, info.st_ino};
}

}  // namespace

RecordSender::RecordSender(const QString& path, const QString& service, bool held)
    : path_(path), service_(service) {
    if (!held) Begin();
}

void RecordSender::Begin() {
    if (!sender_.joinable() && !begun_) {
        begun_ = true;
        sender_ = std::thread([this] { Run(); });
    }
}

RecordSender::~RecordSender() {
    Stop(kPatienceAtTheEnd);
    if (sender_.joinable()) sender_.join();
}

void RecordSender::Wake() {
    {
        std::lock_guard lock(mutex_);
        ++wakes_;
    }
    changed_.notify_all();
}

bool RecordSender::WaitUntilSent(std::chrono::milliseconds patience) {
    std::unique_lock lock(mutex_);
    const unsigned long wanted = roundsBegun_ + 1;
    ++wakes_;
    changed_.notify_all();
    return changed_.wait_for(lock, patience, [&] { return lastRoundAllSent_ >= wanted; });
}

bool RecordSender::Stop(std::chrono::milliseconds patience) {
    Begin();
    std::unique_lock lock(mutex_);
    if (!stopping_) {
        stopping_ = true;
        giveUpAt_ = std::chrono::steady_clock::now() + patience;
    }
    changed_.notify_all();
    if (!changed_.wait_for(lock, patience, [this] { return stopped_; })) return false;
    lock.unlock();
    if (sender_.joinable()) sender_.join();
    return true;
}

void RecordSender::Run() {
    std::unique_ptr<RecordStore> local;
    std::unique_ptr<SchoolServer> server;
    std::pair<dev_t, ino_t> opened{0, 0};
    QString lastProblem;
    auto lastDeletionCheck = std::chrono::steady_clock::time_point{};
    auto lastUse = std::chrono::steady_clock::now();
    unsigned long wakesSeen = 0;

    const auto round = [&]() -> bool {
        const bool hasRecord = QFile::exists(path_);
        if (local && Identity(path_) != opened) local.reset();
        if (!local) {
            if (!hasRecord) return true;  // nothing written yet; no record made for it
            local = std::make_unique<RecordStore>(path_);
            opened = Identity(path_);
        }
        MergePending(*local, path_, [this] {
            std::lock_guard lock(mutex_);
            return !stopping_;
        });
        const auto now = std::chrono::steady_clock::now();
        if (local->UnsentCount() == 0 && now - lastDeletionCheck < kDeletionsEvery) {
            if (server && now - lastUse > kIdleConnection) server.reset();
            return true;
        }
        if (!server) server = std::make_unique<SchoolServer>(service_);
        lastDeletionCheck = now;
        lastUse = now;
        SendUnsent(*local, *server, [this] {
            std::lock_guard lock(mutex_);
            return !stopping_ || std::chrono::steady_clock::now() < giveUpAt_;
        });
        return local->UnsentCount() == 0;
    };

    std::unique_lock lock(mutex_);
    bool allSent = true;
    while (true) {
        // Away or failing: tried again a little later; else at once on a wake.
        const auto pause = allSent ? kLookAgainAfter : std::chrono::seconds(3);
        changed_.wait_for(lock, pause, [&] { return stopping_ || wakes_ != wakesSeen; });
        // At the end, one last round only while the server was answering.
        const bool last = stopping_;
        if (last && !lastProblem.isEmpty()) break;
        wakesSeen = wakes_;
        const unsigned long number = ++roundsBegun_;
        lock.unlock();
        QString problem;
        try {
            allSent = round();
        } catch (const std::exception& failure) {
            problem = QString::fromUtf8(failure.what());
            allSent = false;
            server.reset();  // connected afresh at the next try
            local.reset();
        } catch (...) {
            problem = QStringLiteral("school server: unexpected failure");
            allSent = false;
        }
        if (!problem.isEmpty() && problem != lastProblem) ReportRecordProblem(problem);
        lastProblem = problem;
        lock.lock();
        if (problem.isEmpty() && allSent) lastRoundAllSent_ = number;
        changed_.notify_all();
        if (last) break;
    }
    lock.unlock();
    server.reset();  // both closed on the thread that made them
    local.reset();
    lock.lock();
    stopped_ = true;
    changed_.notify_all();
}

}  // namespace minaton
