// Records that could not reach the learning record in time (it was locked, full or broken as
// the program ended) wait in small files beside it, written whole like the carts, until the
// next program that opens the record takes them in.
#pragma once

#include <QString>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "record/store/record_store.h"

namespace minaton {

// Keeps `trips` and `events` in a pending file of their own beside the record at `record`;
// false when it could not be written (the reason went to stderr).
bool KeepPending(const QString& record, const std::vector<TripStart>& trips,
                 const std::vector<EventRow>& events);

// Adds every pending file beside the record at `record` to `store` and removes it; a file that
// cannot be read, or holds a row the record or the server would refuse, is renamed aside whole
// and reported, and the files after it are taken in all the same. `more` is asked now and then
// whether to go on; a file left half-way stays for the next program. The number of files taken
// in.
int MergePending(RecordStore& store, const QString& record, const std::function<bool()>& more = {});

// Takes in the pending files beside the record at `record` on a thread of its own, when there
// are any; stops it at once, leaving the rest for the next program, when destroyed.
class PendingMerge {
public:
    explicit PendingMerge(const QString& record);
    ~PendingMerge();
    PendingMerge(const PendingMerge&) = delete;
    PendingMerge& operator=(const PendingMerge&) = delete;

private:
    std::atomic<bool> stopping_{false};
    std::thread merging_;
};

}  // namespace minaton
