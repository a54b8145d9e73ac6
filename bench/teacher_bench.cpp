// The teacher's program on a class's year of the record (bench/class_year.cpp), on the offscreen
// platform: the window until today's trips are in its list, its longest hold on each page as a
// pupil's events come in, a filter by pupil over the year, one pupil's report for the year, and
// the pieces behind them. The year's folder is named by
// MINATON_CLASS_YEAR; its record is copied to a folder of the benchmark's own, as the window
// may write beside it. With MINATON_TEACHER_SERVICE the year is read from the school server
// through that service instead, as the teacher's computer reads it.
#include <benchmark/benchmark.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <unordered_map>
#include <vector>

#include "bench/timings.h"
#include "record/settings/class_settings.h"
#include "record/store/record_store.h"
#include "record/store/trip_recorder.h"
#include "record/trips/trip_events.h"
#include "teacher/desk/errand_tally.h"
#include "teacher/desk/pin.h"
#include "teacher/desk/pupil_report.h"
#include "teacher/desk/pupil_week.h"
#include "teacher/desk/teacher_record.h"
#include "teacher/desk/trip_list_model.h"
#include "teacher/desk/trip_story.h"
#include "teacher/teacher_window.h"
#include "teacher/widgets/teacher_services.h"

namespace minaton {
namespace {

// The year's record in a folder of this run, which is the working directory while it runs.
class YearHere {
public:
    YearHere() {
        const QString year = qEnvironmentVariable("MINATON_CLASS_YEAR");
        if (year.isEmpty() || !QFile::copy(QDir(year).filePath(kRecordFile),
                                           QDir(dir_.path()).filePath(kRecordFile))) {
            std::cerr << "teacher_bench: MINATON_CLASS_YEAR must name a folder made by class_year"
                      << std::endl;
            std::exit(2);
        }
        QDir::setCurrent(dir_.path());
    }

private:
    QTemporaryDir dir_;
};

const YearHere& Year() {
    static const YearHere year;
    return year;
}

// This computer's record, or the server's when a service is given.
ClassSettings Settings() {
    ClassSettings settings;
    settings.teacherServer = qEnvironmentVariable("MINATON_TEACHER_SERVICE");
    return settings;
}

// Every trip summed up as the window's reader sums them.
std::vector<TripSummary> Summaries(TeacherRecord& record) {
    std::unordered_map<QString, TripSummary> trips;
    ReadMark mark;
    record.ReadSince(
        mark, RowSink{[&](const TripStart& start) { trips.emplace(start.id, StartSummary(start)); },
                      [&](const EventRow& event) {
                          auto trip = trips.find(event.tripId);
                          if (trip != trips.end()) AddToSummary(trip->second, event);
                      }});
    std::vector<TripSummary> list;
    list.reserve(trips.size());
    for (auto& [id, trip] : trips) list.push_back(std::move(trip));
    return list;
}

std::vector<QString> PupilsOf(const std::vector<TripSummary>& trips) {
    std::vector<QString> pupils;
    for (const TripSummary& trip : trips) pupils.push_back(trip.pupil);
    std::sort(pupils.begin(), pupils.end());
    pupils.erase(std::unique(pupils.begin(), pupils.end()), pupils.end());
    return pupils;
}

// Runs `work`; a record that cannot be read ends the benchmark with its reason.
template <typename Work>
bool Reading(benchmark::State& state, Work work) {
    try {
        work();
        return true;
    } catch (const RecordFailure& failure) {
        state.SkipWithError(failure.what());
        return false;
    }
}

double Milliseconds(const QElapsedTimer& timer) { return timer.nsecsElapsed() / 1e6; }

// The median and the slowest of the single iterations, in milliseconds.
using bench::Timings;

// The window made as the PIN is accepted, until today's list holds the day's trips.
void BM_WindowShowsToday(benchmark::State& state) {
    Year();
    Timings times;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        static DesktopTeacherServices services;
        auto window = std::make_unique<TeacherWindow>(Settings(), services);
        window->show();
        QTableView* today = nullptr;
        for (QTableView* table : window->findChildren<QTableView*>()) {
            if (table->accessibleName() == QStringLiteral("きょうの買い物")) today = table;
        }
        // Woken by the list's own signals; the deadline for a record that never gives any.
        QEventLoop loop;
        const auto look = [&] {
            if (today->model()->rowCount() > 0) loop.quit();
        };
        QAbstractItemModel* model = today->model();
        QObject::connect(model, &QAbstractItemModel::rowsInserted, &loop, look);
        QObject::connect(model, &QAbstractItemModel::modelReset, &loop, look);
        QObject::connect(model, &QAbstractItemModel::layoutChanged, &loop, look);
        QTimer::singleShot(120 * 1000, &loop, &QEventLoop::quit);
        look();
        if (model->rowCount() == 0) loop.exec();
        if (model->rowCount() == 0) {
            state.SkipWithError("today's trips did not come within two minutes");
            return;
        }
        today->viewport()->repaint();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        times.Add(Milliseconds(timer));
        state.counters["today_trips"] = today->model()->rowCount();
        window.reset();
    }
    times.Report(state);
}
BENCHMARK(BM_WindowShowsToday)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The whole year read as the window's reader reads it, with and without summing up the trips.
void BM_ReadYear(benchmark::State& state) {
    Year();
    TeacherRecord record{Settings()};
    for (auto _ : state) {
        const bool read = Reading(state, [&] {
            if (state.range(0) == 0) {
                ReadMark mark;
                qint64 rows = 0;
                record.ReadSince(mark, RowSink{[&](const TripStart&) { ++rows; },
                                               [&](const EventRow&) { ++rows; }});
                benchmark::DoNotOptimize(rows);
            } else {
                benchmark::DoNotOptimize(Summaries(record));
            }
        });
        if (!read) return;
    }
}
BENCHMARK(BM_ReadYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// A pupil chosen in the search over the whole year, and the list drawn again.
void BM_FilterByPupil(benchmark::State& state) {
    Year();
    TeacherRecord record{Settings()};
    TripListModel model;
    if (!Reading(state, [&] { model.Apply(true, Summaries(record)); })) return;
    const std::vector<QString> pupils = PupilsOf(model.Trips());
    TripFilter found(&model);
    QTableView view;
    view.setModel(&found);
    view.resize(1000, 500);
    view.show();
    const QDate today = QDate::currentDate();
    found.Choose({}, {}, today.addYears(-1), today);
    view.viewport()->repaint();
    std::size_t next = 0;
    int shown = 0;
    Timings times;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        found.Choose(pupils[next++ % pupils.size()], {}, today.addYears(-1), today);
        view.viewport()->repaint();
        times.Add(Milliseconds(timer));
        shown = found.rowCount();
    }
    times.Report(state);
    state.counters["trips_shown"] = shown;
    state.counters["trips_in_all"] = static_cast<double>(model.Trips().size());
}
BENCHMARK(BM_FilterByPupil)->Unit(benchmark::kMillisecond)->Iterations(30);

// One pupil's report for the year: the trips read whole, then written as a PDF.
void BM_PupilReport(benchmark::State& state) {
    Year();
    TeacherRecord record{Settings()};
    std::vector<TripSummary> trips;
    if (!Reading(state, [&] { trips = Summaries(record); })) return;
    const QString pupil = PupilsOf(trips).front();
    const QDate today = QDate::currentDate();
    std::vector<QString> ids;
    for (const TripSummary& trip : trips) {
        if (trip.pupil == pupil) ids.push_back(trip.id);
    }
    QTemporaryDir out;
    double reading = 0, writing = 0;
    Timings times;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        PupilReportInput input{.pupil = pupil,
                               .school = QStringLiteral("さくら特別支援学校"),
                               .from = today.addYears(-1),
                               .to = today,
                               .trips = {}};
        if (!Reading(state, [&] { input.trips = record.TripsWithEvents(ids); })) return;
        std::sort(input.trips.begin(), input.trips.end(),
                  [](const TripRecord& a, const TripRecord& b) {
                      return a.start.started < b.start.started;
                  });
        reading = Milliseconds(timer);
        QString problem;
        if (!WritePupilReport(out.filePath(QStringLiteral("report.pdf")), input, &problem)) {
            state.SkipWithError(problem.toStdString().c_str());
            return;
        }
        writing = Milliseconds(timer) - reading;
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        times.Add(Milliseconds(timer));
    }
    times.Report(state);
    state.counters["trips"] = static_cast<double>(ids.size());
    state.counters["read_ms"] = reading;
    state.counters["write_ms"] = writing;
    state.counters["pdf_KiB"] = QFile(out.filePath(QStringLiteral("report.pdf"))).size() / 1024.0;
}
BENCHMARK(BM_PupilReport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The longest the window's thread is held while a pupil's event comes in, on each page in turn
// (arg: the page's place among the tabs): a timer due every millisecond notes each gap between
// its calls, from the event noted until the window has had 2.5 s to show it.
void BM_HoldAtNewEvent(benchmark::State& state) {
    Year();
    static DesktopTeacherServices services;
    TeacherWindow window(Settings(), services);
    window.show();
    const auto runFor = [](std::chrono::milliseconds time) {
        QEventLoop loop;
        QTimer::singleShot(time, &loop, &QEventLoop::quit);
        loop.exec();
    };
    // The year read and summed up before the first event.
    runFor(std::chrono::seconds(8));
    auto* tabs = window.findChild<QTabWidget*>();
    const int page = static_cast<int>(state.range(0));
    if (tabs == nullptr || page >= tabs->count()) {
        state.SkipWithError("no such page");
        return;
    }
    tabs->setCurrentIndex(page);
    runFor(std::chrono::seconds(1));
    TripRecorder pupil(kRecordFile, QStringLiteral("grocer"), QStringLiteral("れんしゅう"),
                       QStringLiteral("bench-pc"));
    pupil.Note(trip_events::BudgetSet(1000));
    runFor(std::chrono::seconds(2));
    Timings holds;
    for (auto _ : state) {
        pupil.Note(trip_events::Payment({}, 10, 240, trip_events::kNotEnough, 0));
        double longest = 0;
        QElapsedTimer sinceLast;
        sinceLast.start();
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest = std::max(longest, Milliseconds(sinceLast));
            sinceLast.restart();
        });
        tick.start(1);
        runFor(std::chrono::milliseconds(2500));
        holds.Add(longest);
    }
    // The holds count only if the window took the events in.
    bool shown = false;
    for (QTableView* table : window.findChildren<QTableView*>()) {
        if (table->accessibleName() != QStringLiteral("きょうの買い物")) continue;
        const QAbstractItemModel* today = table->model();
        for (int row = 0; row < today->rowCount(); ++row) {
            for (int column = 0; column < today->columnCount(); ++column) {
                shown |=
                    today->index(row, column).data().toString() == QStringLiteral("れんしゅう");
            }
        }
    }
    if (!shown) state.SkipWithError("the pupil's trip never came to the window");
    holds.Report(state);
    state.SetLabel(tabs->tabText(page).toStdString());
}
BENCHMARK(BM_HoldAtNewEvent)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(6);

// The year's trips summed up and the class they are of: the class list, or for a record from
// before there was one, its pupils by name.
bool ReadClassYear(benchmark::State& state, std::vector<TripSummary>& trips,
                   std::vector<ClassPupil>& pupils) {
    Year();
    TeacherRecord record{Settings()};
    if (!Reading(state, [&] {
            trips = Summaries(record);
            pupils = record.ClassPupils();
        })) {
        return false;
    }
    if (pupils.empty()) {
        for (const QString& name : PupilsOf(trips)) pupils.push_back({.name = name});
    }
    return true;
}

// The class page's week of every pupil, summed again as each new event comes.
void BM_ClassWeeks(benchmark::State& state) {
    std::vector<TripSummary> trips;
    std::vector<ClassPupil> pupils;
    if (!ReadClassYear(state, trips, pupils)) return;
    const QDate today = QDate::currentDate();
    Timings().EachIteration(state,
                            [&] { benchmark::DoNotOptimize(WeeksOf(pupils, trips, today)); });
    state.counters["pupils"] = static_cast<double>(pupils.size());
}
BENCHMARK(BM_ClassWeeks)->Unit(benchmark::kMillisecond)->Iterations(10);

// The おつかい page's outcomes of every pupil, summed again as each new event comes, with every
// trip of the year made a trip by one of eight cards.
void BM_ClassCards(benchmark::State& state) {
    std::vector<TripSummary> trips;
    std::vector<ClassPupil> pupils;
    if (!ReadClassYear(state, trips, pupils)) return;
    std::vector<ErrandCard> cards;
    for (int i = 0; i < 8; ++i)
        cards.push_back({.id = QString::number(i), .name = QString::number(i)});
    std::vector<const TripSummary*> byCard;
    for (std::size_t i = 0; i < trips.size(); ++i) {
        trips[i].errandCard = cards[i % cards.size()].id;
        byCard.push_back(&trips[i]);
    }
    Timings().EachIteration(state,
                            [&] { benchmark::DoNotOptimize(ClassCards(cards, pupils, byCard)); });
}
BENCHMARK(BM_ClassCards)->Unit(benchmark::kMillisecond)->Iterations(10);

// What comes before the window: the PIN checked against its hash.
void BM_PinCheck(benchmark::State& state) {
    const QString hash = HashPin(QStringLiteral("246813"));
    for (auto _ : state) benchmark::DoNotOptimize(PinMatches(QStringLiteral("246813"), hash));
}
BENCHMARK(BM_PinCheck)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace minaton

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
