// A pupil at work while the teacher watches: one trip in the record of FOLDER, written through
// the shops' own recorder (and sent on by the shops' sender with --server), an event every MS
// milliseconds. Once the trip's start and each event is in the record it prints "noted N
// SECONDS": the moment the pupil made it, on the monotonic clock, so that a watcher can tell how
// long the teacher's window took to show it.
//   live_pupil FOLDER [--every MS] [--jitter MS] [--events N] [--payments] [--pupil NAME]
//              [--server SERVICE]
// --jitter moves each event by up to that much either way, so that the events fall anywhere
// between two looks of a watcher that looks at a steady pace. With --payments every event after the
// budget is a payment too small, each of which the teacher's list shows as one more try; otherwise
// the events are a trip's usual mix.
#include <QCoreApplication>
#include <QDir>
#include <chrono>
#include <iostream>
#include <memory>
#include <random>
#include <thread>

#include "record/server/record_sender.h"
#include "record/store/record_store.h"
#include "record/store/trip_recorder.h"
#include "record/trips/trip_events.h"

namespace minaton {
namespace {

namespace events = trip_events;

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::vector<events::HandedCount> Coins(int hundreds) {
    std::vector<events::HandedCount> counts;
    for (int yen : {1, 5, 10, 50, 100, 500, 1000, 5000, 10000}) {
        counts.push_back({yen, yen == 100 ? QString::number(hundreds) : QString()});
    }
    return counts;
}

TripEvent Payment(int hundreds, int bill) {
    return events::Payment(Coins(hundreds), hundreds * 100, bill, events::kNotEnough, 0);
}

// The n-th event of a usual trip: a budget, then category screens left with now and then a
// refusal, and a payment every so often.
TripEvent Usual(int n) {
    if (n == 1) return events::BudgetSet(1000);
    if (n % 7 == 0) return Payment(1 + n % 9, 980);
    if (n % 11 == 0) {
        return events::QuantityRefused(QStringLiteral("Form3"), QStringLiteral("野菜"),
                                       events::kNegative,
                                       {{QStringLiteral("【トマト】"), QStringLiteral("-1")}});
    }
    std::vector<events::TypedQuantity> typed;
    for (int i = 0; i < 8; ++i) {
        typed.push_back({QStringLiteral("【品物%1】").arg(i + 1),
                         i == n % 8 ? QString::number(n % 3 + 1) : QString()});
    }
    return events::CategoryLeft(QStringLiteral("Form1"), QStringLiteral("くだもの"), typed,
                                (n % 3 + 1) * 120, QStringLiteral("Form3"));
}

}  // namespace
}  // namespace minaton

int main(int argc, char** argv) {
    using namespace minaton;
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    QString folder, service, pupil = QStringLiteral("れんしゅう");
    int every = 3000, jitter = 0, count = 20;
    bool payments = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const bool hasValue = i + 1 < arguments.size();
        if (arguments[i] == QLatin1String("--every") && hasValue) {
            every = arguments[++i].toInt();
        } else if (arguments[i] == QLatin1String("--jitter") && hasValue) {
            jitter = arguments[++i].toInt();
        } else if (arguments[i] == QLatin1String("--events") && hasValue) {
            count = arguments[++i].toInt();
        } else if (arguments[i] == QLatin1String("--pupil") && hasValue) {
            pupil = arguments[++i];
        } else if (arguments[i] == QLatin1String("--server") && hasValue) {
            service = arguments[++i];
        } else if (arguments[i] == QLatin1String("--payments")) {
            payments = true;
        } else if (folder.isEmpty()) {
            folder = arguments[i];
        } else {
            folder.clear();
            break;
        }
    }
    if (folder.isEmpty() || every < 0 || jitter < 0 || jitter > every || count < 0) {
        std::cerr << "usage: live_pupil FOLDER [--every MS] [--jitter MS] [--events N] "
                     "[--payments] [--pupil NAME] [--server SERVICE]"
                  << std::endl;
        return 2;
    }
    constexpr auto kPatience = std::chrono::seconds(30);
    const QString path = QDir(folder).filePath(kRecordFile);
    std::unique_ptr<RecordSender> sender;
    if (!service.isEmpty()) sender = std::make_unique<RecordSender>(path, service);
    const double began = Now();
    TripRecorder trip(path, QStringLiteral("grocer"), pupil, QStringLiteral("classroom-pc99"),
                      [&sender] {
                          if (sender) sender->Wake();
                      });
    if (!trip.Settle(kPatience)) return 1;
    std::cout << "noted 0 " << std::fixed << began << std::endl;
    std::mt19937 dice(3);
    std::uniform_int_distribution<int> off(-jitter, jitter);
    const auto start = std::chrono::steady_clock::now();
    for (int n = 1; n <= count; ++n) {
        std::this_thread::sleep_until(start + std::chrono::milliseconds(n * every + off(dice)));
        const double made = Now();
        trip.Note(n == 1 ? events::BudgetSet(1000) : payments ? Payment(1 + n % 9, 980) : Usual(n));
        if (!trip.Settle(kPatience)) return 1;
        std::cout << "noted " << n << ' ' << made << std::endl;
    }
    trip.Note(events::TripEnded(true, QStringLiteral("終わり")));
    trip.Finish(kPatience);
    if (sender) sender->Stop(RecordSender::kPatienceAtTheEnd);
    return 0;
}
