/*
 * Runs one background thread that pushes the local record to the school server. Each Wake raises
 * wakes_ under mutex_. After a successful send, sentUpTo_ takes the wakes_ value read before that
 * send began, and WaitUntilSent waits on it. The thread makes the store and server connections
 * when it first needs them and drops both after any failure.
 */
#include "record/record_sender.h"

#include <memory>

#include "record/record_problems.h"
#include "record/record_store.h"
#include "record/school_server.h"

namespace minaton {

namespace {

constexpr auto kRetryAfter = std::chrono::seconds(5);

}  // namespace

RecordSender::RecordSender(const QString& path, const QString& service)
    : path_(path), service_(service) {
    // The thread starts last, once every member it reads has been set.
    sender_ = std::thread([this] { Send(); });
}

RecordSender::~RecordSender() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    sender_.join();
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
    // The target is read at the call, so later wakes do not lengthen the wait; false when patience
    // runs out first.
    const unsigned long wanted = wakes_;
    return changed_.wait_for(lock, patience, [&] { return sentUpTo_ >= wanted; });
}

void RecordSender::Send() {
    std::unique_ptr<RecordStore> local;
    std::unique_ptr<SchoolServer> server;
    QString lastProblem;
    bool reachable = false;
    std::unique_lock lock(mutex_);
    while (true) {
        // After a success, or before any try, the thread sleeps until a wake or a stop.
        if (reachable || lastProblem.isEmpty()) {
            changed_.wait(lock, [this] { return stopping_ || sentUpTo_ < wakes_; });
        } else {
            // Away or failing: try again a little later, whatever is written meanwhile.
            changed_.wait_for(lock, kRetryAfter, [this] { return stopping_; });
        }
        // At the end, one last try only when it will not wait on a server that is away.
        if (stopping_ && (!reachable || sentUpTo_ >= wakes_)) return;
        // Read before unlocking: writes during the send raise wakes_ past this value and bring
        // another round.
        const unsigned long wakes = wakes_;
        const bool last = stopping_;
        // The send runs unlocked, so Wake and WaitUntilSent never wait on the network.
        lock.unlock();
        QString problem;
        try {
            if (!local) local = std::make_unique<RecordStore>(path_);
            if (!server) server = std::make_unique<SchoolServer>(service_);
            SendUnsent(*local, *server);
        } catch (const std::exception& failure) {
            problem = QString::fromUtf8(failure.what());
            server.reset();  // connected afresh at the next try
            local.reset();
        }
        // Only a new problem is reported, so a server that stays away is logged once, not every
        // kRetryAfter.
        if (!problem.isEmpty() && problem != lastProblem) ReportRecordProblem(problem);
        lastProblem = problem;
        reachable = problem.isEmpty();
        lock.lock();
        // Only a success moves sentUpTo_, and max keeps it from going back.
        if (reachable) sentUpTo_ = std::max(sentUpTo_, wakes);
        changed_.notify_all();
        if (last) return;
    }
}

}  // namespace minaton
