// Sends this computer's learning record to the school server in the background: at once when
// this program wrote something, and within a few seconds of any other program's writing or of
// the server's coming back.
#pragma once

#include <QString>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace minaton {

class RecordSender {
public:
    // Sends the record at `path` to libpq's `service`; a sender made `held` starts at Begin(),
    // so that a program's first window is drawn before the server's driver is loaded.
    RecordSender(const QString& path, const QString& service, bool held = false);
    // Stop(kPatienceAtTheEnd), then waits for the thread whatever it takes.
    ~RecordSender();
    RecordSender(const RecordSender&) = delete;
    RecordSender& operator=(const RecordSender&) = delete;

    static constexpr std::chrono::milliseconds kPatienceAtTheEnd{1200};

    // Starts sending, if it has not begun; from the thread that made the sender.
    void Begin();

    // Something new was written; safe from any thread.
    void Wake();

    // Waits until everything written before this call has reached the server (for tests).
    bool WaitUntilSent(std::chrono::milliseconds patience);

    // Sends what is left while the server answers, for `patience` at most, and stops (begun
    // first, if it was held, so what is left still goes). False
    // when the sender is still held by the server after it (the program may then end without
    // waiting for it).
    bool Stop(std::chrono::milliseconds patience);

private:
    void Run();

    const QString path_;
    const QString service_;
    std::mutex mutex_;
    std::condition_variable changed_;
    unsigned long wakes_ = 0;
    unsigned long roundsBegun_ = 0;
    unsigned long lastRoundAllSent_ = 0;  // the number of the last round that left nothing
    bool stopping_ = false;
    bool stopped_ = false;
    std::chrono::steady_clock::time_point giveUpAt_;
    bool begun_ = false;  // once only: a stopped sender's thread is joined, not begun again
    std::thread sender_;
};

}  // namespace minaton
