// The record read for the teacher's window on a thread of its own, through one long-lived
// connection: the whole record once, then only what was added, handed to the window as trip
// summaries. Nothing here ever holds the window.
#pragma once

#include <QObject>
#include <QStringList>
#include <QThread>
#include <functional>
#include <memory>
#include <vector>

#include "record/settings/class_settings.h"
#include "teacher/desk/teacher_record.h"
#include "teacher/desk/trip_story.h"

namespace minaton {

// What a look at the record found.
struct RecordNews {
    bool everything = false;         // the trips replace all the window had
    std::vector<TripSummary> trips;  // new or changed since the last news
    QStringList problems;            // what to tell the teacher now, in technical words
};

class ReadingWorker;

class RecordReader : public QObject {
public:
    // `news` runs on the window's thread after each look that found something new.
    RecordReader(const ClassSettings& settings, std::function<void(const RecordNews&)> news,
                 QObject* parent = nullptr);
    // Waits for the job in hand, if any, and stops the thread.
    ~RecordReader() override;

    QString Where() const;

    // Looks again now rather than at the next tick.
    void LookAgain();

    // Runs `work` with the record on the reader's thread, then `done` with what it gave on the
    // window's; `done` is dropped when the reader is gone by then. `work` must not throw.
    template <typename Result>
    void Ask(std::function<Result(TeacherRecord&)> work, std::function<void(Result)> done) {
        Post([this, work = std::move(work), done = std::move(done)](TeacherRecord& record) {
            auto result = std::make_shared<Result>(work(record));
            QMetaObject::invokeMethod(
                this, [done, result] { done(std::move(*result)); }, Qt::QueuedConnection);
        });
    }

private:
    void Post(std::function<void(TeacherRecord&)> job);

    QString where_;
    QThread thread_;
    ReadingWorker* worker_;
};

}  // namespace minaton
