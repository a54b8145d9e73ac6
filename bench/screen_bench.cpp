// Costs a pupil feels on the screens: a change between two category screens, the register's
// opening check and its judgement of a payment, and the cart file operations. Run with tools
// on the offscreen platform:
//   build/bench/screen_bench
// With MINATON_CLASS_YEAR naming a folder made by class_year, the screen change is also timed
// with that year's learning record beside the shop, which its recorder opens and checks.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/timings.h"
#include "common/store.h"
#include "record/store/trip_recorder.h"
#include "shop/forms/register_form.h"
#include "shop/register_screen.h"
#include "shop/shop_program.h"
#include "shops/registry.h"
#include "tests/support/fake_services.h"
#include "tests/support/work_dir.h"

namespace minaton {
namespace {

void FlushClosedScreens() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Arg 0: a new record; 1: a year's record.
void BM_ScreenChange(benchmark::State& state) {
    testing::WorkDir dir;
    dir.ResetFamily(1);
    if (state.range(0) == 1 &&
        !QFile::copy(QDir(qEnvironmentVariable("MINATON_CLASS_YEAR")).filePath(kRecordFile),
                     kRecordFile)) {
        state.SkipWithError("no class year (MINATON_CLASS_YEAR)");
        return;
    }
    testing::FakeServices services;
    // Every screen change notes the category left in a real record.
    TripRecorder record(kRecordFile, QStringLiteral("grocer"), QStringLiteral("bench"),
                        QStringLiteral("bench"));
    ShopProgram program(ShopNamed("grocer").configuration(), services, record);
    program.GoToScreen(ScreenName::Form1);
    FlushClosedScreens();
    bench::Timings timings;
    bool forward = true;
    for (auto _ : state) {
        timings.Time([&] {
            program.GoToScreen(forward ? ScreenName::Form3 : ScreenName::Form1);
            FlushClosedScreens();
            QCoreApplication::processEvents();
        });
        forward = !forward;
    }
    timings.Report(state);
}
BENCHMARK(BM_ScreenChange)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(400);

void BM_RegisterOpening(benchmark::State& state) {
    testing::WorkDir dir;
    dir.ResetFamily(1);
    WriteBudgetFile("yosan.txt", {5000});
    testing::FakeServices services;
    testing::RecordingChanger changer;
    bench::Timings timings;
    for (auto _ : state) {
        timings.Time([&] {
            RegisterScreen screen(ShopNamed("grocer").configuration(), changer, services,
                                  services.trip);
            screen.show();
            screen.Activate();
        });
    }
    timings.Report(state);
}
BENCHMARK(BM_RegisterOpening)->Unit(benchmark::kMillisecond)->Iterations(200);

// The register's judgement: from the click on 支払い to the mark and the shop assistant's
// sentences drawn, each on a register just opened. Arg 0: not enough; 1: paid with change.
void BM_RegisterJudgement(benchmark::State& state) {
    testing::WorkDir dir;
    dir.ResetFamily(1);
    const bool paid = state.range(0) == 1;
    CartFile cart;
    cart.quantityTexts = {"1", "", "", "", "", "", "", ""};
    cart.subtotal = paid ? 240 : 100000;
    WriteCartFile(CartFamily::Family(1).cartFiles[0], cart);
    WriteBudgetFile("yosan.txt", {100000});
    testing::FakeServices services;
    testing::RecordingChanger changer;
    std::unique_ptr<RegisterScreen> screen;
    bench::Timings timings;
    for (auto _ : state) {
        state.PauseTiming();
        screen = std::make_unique<RegisterScreen>(ShopNamed("grocer").configuration(), changer,
                                                  services, services.trip);
        screen->show();
        screen->Activate();
        QCoreApplication::processEvents();
        // One 1000-yen note.
        screen->findChild<QLineEdit*>(register_controls::CountBox(6))->setText("1");
        QCoreApplication::processEvents();
        auto* pay = screen->findChild<QAbstractButton*>(register_controls::kPay);
        state.ResumeTiming();
        timings.Time([&] {
            pay->click();
            QCoreApplication::processEvents();
        });
    }
    const QString mark = screen->findChild<QLabel*>(register_controls::kMark)->text();
    if (mark != (paid ? QStringLiteral("◎") : QStringLiteral("×"))) {
        state.SkipWithError("the payment was not judged");
    }
    timings.Report(state);
}
BENCHMARK(BM_RegisterJudgement)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_ReadCartFile(benchmark::State& state) {
    testing::WorkDir dir;
    CartFile cart;
    cart.quantityTexts = {"1", "2", "3個", "", "", "", "", "10"};
    WriteCartFile("kudamono.txt", cart);
    for (auto _ : state) benchmark::DoNotOptimize(ReadCartFile("kudamono.txt"));
}
BENCHMARK(BM_ReadCartFile)->Unit(benchmark::kMicrosecond);

void BM_WriteCartFile(benchmark::State& state) {
    testing::WorkDir dir;
    CartFile cart;
    cart.quantityTexts = {"1", "2", "3個", "", "", "", "", "10"};
    for (auto _ : state) WriteCartFile("kudamono.txt", cart);
}
BENCHMARK(BM_WriteCartFile)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace minaton

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    if (qEnvironmentVariableIsSet("MINATON_CLASS_YEAR")) {
        benchmark::RegisterBenchmark("BM_ScreenChange", minaton::BM_ScreenChange)
            ->Arg(1)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(400);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
