#include "shop/shop_program.h"

#include <stdexcept>

#include "platform/desktop_services.h"
#include "platform/program_main.h"
#include "record/trip_events.h"
#include "record/trip_recorder.h"
#include "shop/budget_screen.h"
#include "shop/category_screen.h"
#include "shop/forms/budget_form.h"
#include "shop/forms/category_form.h"
#include "shop/forms/register_form.h"
#include "shop/register_screen.h"

namespace minaton {

ShopProgram::ShopProgram(const ShopConfig& shop, PlatformServices& services, TripLog& log)
    : shop_(shop), services_(services), log_(log) {}

ScreenWindow* ShopProgram::BuildScreen(ScreenName target) {
    if (target == kBudgetScreen) return new BudgetScreen(shop_, *this, services_, log_);
    if (target == kRegisterScreen) return new RegisterScreen(shop_, *this, services_, log_);
    const CategoryConfig* category = shop_.Category(target);
    if (category == nullptr) {
        throw std::logic_error("the shop has no screen " + FormName(target).toStdString());
    }
    return new CategoryScreen(shop_, *category, *this, services_, log_);
}

int RunShop(int argc, char** argv, const char* program, const ShopConfig& shop) {
    const auto forms = [&shop] {
        std::vector<FormTable> tables{BudgetForm(shop), RegisterForm(shop)};
        for (const CategoryConfig& category : shop.categories) {
            tables.push_back(CategoryForm(shop, category));
        }
        return tables;
    };
    std::unique_ptr<TripRecorder> recorder;
    const int code = RunProgram(argc, argv, program, forms, [&](PlatformServices& services) {
        recorder = std::make_unique<TripRecorder>(kRecordFile, QString::fromUtf8(program),
                                                  ThisComputersPupil(), ThisComputer());
        BeforeFatalExit([&recorder] {
            recorder->Note(trip_events::TripEnded(false, QStringLiteral("エラー")));
            recorder->Settle(std::chrono::seconds(2));
        });
        auto flow = std::make_unique<ShopProgram>(shop, services, *recorder);
        flow->Start();
        return std::unique_ptr<ScreenFlow>(std::move(flow));
    });
    return code;
}

}  // namespace minaton
