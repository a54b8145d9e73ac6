// Sends this computer's learning record to the school server in the background: whenever
// something new was written, and every few seconds while anything is left unsent.
#pragma once

#include <QString>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace minaton {

class RecordSender {
public:
    // Sends the record at `path` to libpq's `service`.
    RecordSender(const QString& path, const QString& service);
    // Tries once more when the server was reachable at the last try, then stops.
    ~RecordSender();
    RecordSender(const RecordSender&) = delete;
    RecordSender& operator=(const RecordSender&) = delete;

    // Something new was written; safe from any thread.
    void Wake();

    // Waits until everything written before this call has reached the server (for tests).
    bool WaitUntilSent(std::chrono::milliseconds patience);

private:
    void Send();

    const QString path_;
    const QString service_;
    std::mutex mutex_;
    std::condition_variable changed_;
    unsigned long wakes_ = 1;  // one for what was there before the sender started
    unsigned long sentUpTo_ = 0;
    bool stopping_ = false;
    std::thread sender_;
};

}  // namespace minaton
