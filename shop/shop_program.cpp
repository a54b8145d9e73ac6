#include "shop/shop_program.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "platform/desktop_services.h"
#include "platform/end_signals.h"
#include "platform/program_main.h"
#include "record/class_settings.h"
#include "record/record_sender.h"
#include "record/trip_events.h"
#include "record/trip_recorder.h"
#include "shop/budget_screen.h"
#include "shop/category_screen.h"
#include "shop/forms/budget_form.h"
#include "shop/forms/category_form.h"
#include "shop/forms/register_form.h"
#include "shop/register_screen.h"

namespace minaton {

ShopProgram::ShopProgram(const ShopConfig& shop, PlatformServices& services, TripLog& log,
                         QString school)
    : shop_(shop), services_(services), log_(log), school_(std::move(school)) {}

ScreenWindow* ShopProgram::BuildScreen(ScreenName target) {
    if (target == kBudgetScreen) return new BudgetScreen(shop_, *this, services_, log_);
    if (target == kRegisterScreen)
        return new RegisterScreen(shop_, *this, services_, log_, school_);
    const CategoryConfig* category = shop_.Category(target);
    if (category == nullptr) {
        throw std::logic_error("the shop has no screen " + FormName(target).toStdString());
    }
    return new CategoryScreen(shop_, *category, *this, services_, log_);
}

int RunShop(int argc, char** argv, const char* program, const ShopConfig& shop) {
    const ClassSettings settings = LoadClassSettings();
    const auto forms = [&shop, &settings] {
        std::vector<FormTable> tables{BudgetForm(shop), RegisterForm(shop, settings.School())};
        for (const CategoryConfig& category : shop.categories) {
            tables.push_back(CategoryForm(shop, category));
        }
        return tables;
    };
    // The recorder goes first, as it wakes the sender.
    std::unique_ptr<RecordSender> sender;
    std::unique_ptr<TripRecorder> recorder;
    // Ended some other way than by 終わり: the trip is kept as cut off.
    const auto endTrip = [&recorder](const QString& how, std::chrono::milliseconds patience) {
        if (!recorder) return;
        if (!recorder->Ended()) recorder->Note(trip_events::TripEnded(false, how));
        recorder->Finish(patience);
    };
    const int code = RunProgram(
        argc, argv, program, forms,
        [&](PlatformServices& services) {
            std::function<void()> written;
            if (!settings.server.isEmpty()) {
                sender = std::make_unique<RecordSender>(kRecordFile, settings.server);
                written = [&sender] { sender->Wake(); };
            }
            recorder = std::make_unique<TripRecorder>(kRecordFile, QString::fromUtf8(program),
                                                      PupilFromLauncher(settings.Pupil()),
                                                      ThisComputer(), written);
            BeforeFatalExit(
                [&endTrip] { endTrip(QStringLiteral("エラー"), TripRecorder::kPatienceAtTheEnd); });
            BeforeSignalExit([&endTrip] {
                endTrip(QStringLiteral("プログラムの終了"), TripRecorder::kPatienceOnASignal);
            });
            auto flow = std::make_unique<ShopProgram>(shop, services, *recorder, settings.School());
            flow->Start();
            return std::unique_ptr<ScreenFlow>(std::move(flow));
        },
        [&] {
            // Whatever the record and the server do, the program is gone within two seconds
            // of its last window.
            const auto goneBy = std::chrono::steady_clock::now() + std::chrono::milliseconds(1800);
            endTrip(QStringLiteral("プログラムの終了"), TripRecorder::kPatienceAtTheEnd);
            // The trip's end goes to the school server now; a server that holds the sender
            // past its time does not hold the program, whose files are all written.
            const auto left = std::max(std::chrono::milliseconds(200),
                                       std::chrono::duration_cast<std::chrono::milliseconds>(
                                           goneBy - std::chrono::steady_clock::now()));
            if (sender && !sender->Stop(left)) {
                std::fflush(nullptr);
                std::_Exit(0);
            }
        });
    return code;
}

}  // namespace minaton
