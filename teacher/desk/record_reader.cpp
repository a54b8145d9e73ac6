/*
 * A worker on its own thread polls the record every second. It builds trip summaries from the
 * start and event rows read past a mark, and posts news through a callback. RecordReader owns that
 * thread, sends each piece of news back to its own thread by a queued call, and queues looks and
 * jobs onto the worker. Because the worker is reached by queued calls, its maps and mark are used
 * only on the reader's thread.
 */
#include "teacher/desk/record_reader.h"

#include <QTimer>
#include <unordered_map>

#include "record/files/record_problems.h"

namespace minaton {

namespace {

constexpr int kLookEveryMs = 1000;
constexpr int kLookAfterFailureMs = 5000;
// Unsent records are counted less often: it opens this computer's record.
constexpr int kCountUnsentEvery = 10;

}  // namespace

class ReadingWorker : public QObject {
public:
    ReadingWorker(const ClassSettings& settings, std::function<void(RecordNews)> post)
        : record_(settings), post_(std::move(post)) {}

    // Start runs on the worker's thread, so the timer it makes there, parented to the worker,
    // ticks in that thread.
    void Start() {
        timer_ = new QTimer(this);
        connect(timer_, &QTimer::timeout, this, &ReadingWorker::Look);
        timer_->start(kLookEveryMs);
        LookAtToday();
        Look();
    }

    // Today's trips first, so that the lesson in hand shows at once; the rest of the record
    // follows with the first look, which brings these again with everything else.
    void LookAtToday() {
        RecordNews news;
        try {
            for (const TripRecord& trip :
                 record_.TripsSince(QDateTime(QDate::currentDate(), QTime(0, 0)))) {
                news.trips.push_back(Summarize(trip));
            }
        } catch (const std::exception&) {
            return;  // the look that follows tells the teacher
        }
        // The problems go with them: news without any would clear the line a moment.
        news.problems = RecentRecordProblems(kProblemsFile, 3);
        // Nothing is posted when today has no trips; on a read failure the method returns without
        // posting.
        if (!news.trips.empty()) post_(std::move(news));
    }

    void Run(const std::function<void(TeacherRecord&)>& job) { job(record_); }
    void EndSoon() { record_.EndSoon(); }

    void Look() {
        RecordNews news;
        // Holds the ids touched in this look; as map keys they stay single when a start and its
        // events come in one read.
        std::unordered_map<QString, bool> changed;
        const RowSink sink{
            [&](const TripStart& start) {
                if (trips_.count(start.id) != 0) return;  // seen again in an overlap
                TripSummary summary = StartSummary(start);
                // Events read before their trip's start are replayed into the new summary and then
                // forgotten.
                if (auto early = early_.find(start.id); early != early_.end()) {
                    for (const EventRow& event : early->second) AddToSummary(summary, event);
                    early_.erase(early);
                }
                trips_.emplace(start.id, std::move(summary));
                changed[start.id] = true;
            },
            [&](const EventRow& event) {
                auto trip = trips_.find(event.tripId);
                if (trip == trips_.end()) {
                    early_[event.tripId].push_back(event);  // its trip comes in a later look
                    return;
                }
                AddToSummary(trip->second, event);
                changed[event.tripId] = true;
            }};
        QString failure;
        try {
            record_.ReadSince(mark_, sink);
            // Fewer trips than were seen, or a deletion on the server: read afresh.
            if (static_cast<qint64>(trips_.size()) != mark_.trips ||
                mark_.deletion != deletionSeen_) {
                trips_.clear();
                early_.clear();
                changed.clear();
                mark_ = ReadMark{};
                record_.ReadSince(mark_, sink);
                news.everything = true;
            }
            deletionSeen_ = mark_.deletion;
        } catch (const std::exception& problem) {
            failure = QString::fromUtf8(problem.what());
        }
        // A failed look slows the ticks to every five seconds; the next good look brings back one
        // second.
        timer_->setInterval(failure.isEmpty() ? kLookEveryMs : kLookAfterFailureMs);
        if (news.everything) {
            news.trips.reserve(trips_.size());
            for (const auto& [id, trip] : trips_) news.trips.push_back(trip);
        } else {
            // Every id in changed was put into trips_ by this look's sink, so at() finds it.
            for (const auto& [id, _] : changed) news.trips.push_back(trips_.at(id));
        }
        news.problems = RecentRecordProblems(kProblemsFile, 3);
        if (!failure.isEmpty()) news.problems << failure;
        // looks_ starts at 0, so the first look counts the unsent records, and so does every tenth
        // after it; the looks in between reuse the last count.
        if (looks_++ % kCountUnsentEvery == 0) unsent_ = record_.UnsentHere();
        if (unsent_ > 0) {
            news.problems << QStringLiteral(
                                 "この計算機の記録のうち %1 件が、まだサーバーに届いていません。")
                                 .arg(unsent_);
        }
        // News goes out only when the whole record was read, some trip changed, or the problem
        // lines differ from those last posted.
        if (news.everything || !news.trips.empty() || news.problems != lastProblems_) {
            lastProblems_ = news.problems;
            post_(std::move(news));
        }
    }

private:
    TeacherRecord record_;
    std::function<void(RecordNews)> post_;
    QTimer* timer_ = nullptr;
    ReadMark mark_;
    qint64 deletionSeen_ = 0;
    std::unordered_map<QString, TripSummary> trips_;
    std::unordered_map<QString, std::vector<EventRow>> early_;
    QStringList lastProblems_{QStringLiteral("-")};  // the first look always tells
    int looks_ = 0;
    int unsent_ = 0;
};

RecordReader::RecordReader(const ClassSettings& settings,
                           std::function<void(const RecordNews&)> news, QObject* parent)
    : QObject(parent), where_(TeacherRecord(settings).Where()) {
    // This runs on the worker's thread; invokeMethod with `this` as context queues `news` onto the
    // reader's thread, carrying the found news moved into the lambda.
    worker_ = new ReadingWorker(settings, [this, news = std::move(news)](RecordNews found) {
        QMetaObject::invokeMethod(
            this, [news, found = std::move(found)] { news(found); }, Qt::QueuedConnection);
    });
    worker_->moveToThread(&thread_);
    // The worker is deleted on its own thread once that thread's event loop ends.
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_.setObjectName(QStringLiteral("record reader"));
    thread_.start();
    // Queued, so Start runs on the worker's thread after the loop has started there.
    QMetaObject::invokeMethod(
        worker_, [worker = worker_] { worker->Start(); }, Qt::QueuedConnection);
}

RecordReader::~RecordReader() {
    // EndSoon is called directly rather than queued, because the worker's thread may be busy in a
    // job; quit then ends the loop after that job, and wait blocks until it has.
    worker_->EndSoon();
    thread_.quit();
    thread_.wait();
}

QString RecordReader::Where() const { return where_; }

void RecordReader::LookAgain() {
    QMetaObject::invokeMethod(
        worker_, [worker = worker_] { worker->Look(); }, Qt::QueuedConnection);
}

void RecordReader::Post(std::function<void(TeacherRecord&)> job) {
    QMetaObject::invokeMethod(
        worker_, [worker = worker_, job = std::move(job)] { worker->Run(job); },
        Qt::QueuedConnection);
}

}  // namespace minaton
