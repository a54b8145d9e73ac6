/*
 * ShopProgram builds each screen on demand from a screen name, handing it the shop data, the trip
 * log and the one errand card it holds. RunShop reads class settings, then fills in the pupil and
 * practice while producing the forms. Once the platform is up it creates the optional record
 * sender and the trip recorder. A trip cut off by error, signal or normal exit is noted and
 * flushed.
 */
#include "shop/shop_program.h"

#include <chrono>
#include <stdexcept>

#include "platform/desktop_services.h"
#include "platform/end_signals.h"
#include "platform/program_main.h"
#include "record/server/record_sender.h"
#include "record/settings/class_settings.h"
#include "record/store/kept_lists.h"
#include "record/store/trip_recorder.h"
#include "record/trips/trip_events.h"
#include "shop/budget_screen.h"
#include "shop/category_screen.h"
#include "shop/errand_screen.h"
#include "shop/forms/budget_form.h"
#include "shop/forms/category_form.h"
#include "shop/forms/errand_form.h"
#include "shop/forms/register_form.h"
#include "shop/register_screen.h"

namespace minaton {

ShopProgram::ShopProgram(const ShopConfig& shop, PlatformServices& services, TripLog& log,
                         QString school, const ShopPractice& practice)
    : shop_(shop),
      services_(services),
      log_(log),
      school_(std::move(school)),
      offered_(IsOfferable(practice.offered) ? practice.offered : kEveryCoinAndNote) {
    if (practice.card) errand_ = ErrandOnTrip{*practice.card};
}

void ShopProgram::Start() { GoToScreen(errand_ ? kErrandScreen : shop_.StartScreen()); }

ScreenWindow* ShopProgram::BuildScreen(ScreenName target) {
    // Each screen gets a pointer into the one errand_ held here, so every screen of the trip sees
    // the same card; it is null without a card.
    ErrandOnTrip* errand = errand_ ? &*errand_ : nullptr;
    if (target == kBudgetScreen) return new BudgetScreen(shop_, *this, services_, log_);
    if (target == kRegisterScreen) {
        return new RegisterScreen(shop_, *this, services_, log_, school_, offered_, errand);
    }
    // Without a card the errand screen is not built here; it falls through to the category lookup,
    // which throws.
    if (target == kErrandScreen && errand != nullptr) {
        return new ErrandScreen(shop_, *errand, *this, services_, log_);
    }
    const CategoryConfig* category = shop_.Category(target);
    if (category == nullptr) {
        throw std::logic_error("the shop has no screen " + FormName(target).toStdString());
    }
    return new CategoryScreen(shop_, *category, *this, services_, log_, errand);
}

ShopPractice PracticeOfPupil(const ShopConfig& shop, const QString& program,
                             const PupilOnTrip& pupil) {
    return PracticeIn(kRecordFile, program, pupil,
                      [&shop](const ErrandCard& card) { return FitsShop(card, shop); });
}

std::vector<FormTable> ShopForms(const ShopConfig& shop, const QString& school,
                                 const ShopPractice& practice) {
    const bool withErrand = practice.card.has_value();
    // Budget and register come first, the errand form only with a card, then one form per category
    // in chain order.
    std::vector<FormTable> tables{BudgetForm(shop),
                                  RegisterForm(shop, school, practice.offered, withErrand)};
    if (withErrand) tables.push_back(ErrandForm(shop, *practice.card));
    for (const CategoryConfig& category : shop.categories) {
        tables.push_back(CategoryForm(shop, category, withErrand));
    }
    return tables;
}

int RunShop(int argc, char** argv, const char* program, const ShopConfig& shop) {
    const ClassSettings settings = LoadClassSettings();
    PupilOnTrip pupil = PupilFromLauncher(settings.Pupil());
    // Read once the application is there to load the database's driver.
    ShopPractice practice;
    // pupil and practice are captured by reference and filled in here, so the flow built below
    // sees them only if RunProgram calls forms first.
    const auto forms = [&] {
        pupil = OnTheClassList(kRecordFile, pupil);
        practice = PracticeOfPupil(shop, QString::fromUtf8(program), pupil);
        return ShopForms(shop, settings.School(), practice);
    };
    // The recorder goes first, as it wakes the sender.
    std::unique_ptr<RecordSender> sender;
    // Declared after sender, so it is destroyed first, while its written callback still calls into
    // sender.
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
                sender = std::make_unique<RecordSender>(kRecordFile, settings.server, true);
                // Each write of the recorder wakes the sender; with no server set, written stays
                // empty and no sender exists.
                written = [&sender] { sender->Wake(); };
            }
            // Opening the record and the server's driver wait for the first window: on a
            // year's record the first write held it some 8 ms.
            recorder = std::make_unique<TripRecorder>(kRecordFile, QString::fromUtf8(program),
                                                      pupil, ThisComputer(), written, true);
            // The recorder begins before the sender, and both only after the first window is
            // drawn.
            AfterFirstDrawing([&recorder, &sender] {
                recorder->Begin();
                if (sender) sender->Begin();
            });
            BeforeFatalExit(
                [&endTrip] { endTrip(QStringLiteral("エラー"), TripRecorder::kPatienceAtTheEnd); });
            BeforeSignalExit([&endTrip] {
                endTrip(QStringLiteral("プログラムの終了"), TripRecorder::kPatienceOnASignal);
            });
            auto flow = std::make_unique<ShopProgram>(shop, services, *recorder, settings.School(),
                                                      practice);
            flow->Start();
            return std::unique_ptr<ScreenFlow>(std::move(flow));
        },
        [&] {
            const EndingDeadline deadline;
            endTrip(QStringLiteral("プログラムの終了"), TripRecorder::kPatienceAtTheEnd);
            // The trip's end goes to the school server now; a server that holds the sender
            // past its time does not hold the program, whose files are all written.
            if (sender && !sender->Stop(deadline.Left())) EndLeavingServerThreads();
        });
    return code;
}

}  // namespace minaton
