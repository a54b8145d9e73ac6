#include "shop/shop_program.h"

#include <stdexcept>

#include "platform/program_main.h"
#include "shop/budget_screen.h"
#include "shop/category_screen.h"
#include "shop/register_screen.h"

namespace minaton {

ShopProgram::ShopProgram(const ShopConfig& shop, PlatformServices& services)
    : shop_(shop), services_(services) {}

void ShopProgram::Start() { GoToScreen(shop_.startScreen); }

void ShopProgram::GoToScreen(ScreenName target) { Replace(BuildScreen(target)); }

ScreenWindow* ShopProgram::BuildScreen(ScreenName target) {
    if (target == kBudgetScreen) return new BudgetScreen(shop_, *this, services_);
    if (target == kRegisterScreen) return new RegisterScreen(shop_, *this, services_);
    const CategoryConfig* category = shop_.Category(target);
    if (category == nullptr) {
        throw std::logic_error(std::string(shop_.program) + " has no screen " +
                               FormName(target).toStdString());
    }
    return new CategoryScreen(*category, shop_.windowCaption, *this, services_);
}

int RunShop(int argc, char** argv, const ShopConfig& shop) {
    return RunProgram(argc, argv, shop.program, [&shop](PlatformServices& services) {
        if (const auto problems = ShopConfigProblems(shop); !problems.empty()) {
            throw std::logic_error(problems.front());
        }
        auto program = std::make_unique<ShopProgram>(shop, services);
        program->Start();
        return std::unique_ptr<ScreenFlow>(std::move(program));
    });
}

}  // namespace minaton
