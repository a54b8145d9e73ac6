#include "shop/shop_program.h"

#include <QApplication>
#include <stdexcept>

#include "platform/desktop_services.h"
#include "shop/budget_screen.h"
#include "shop/category_screen.h"
#include "shop/register_screen.h"

namespace minaton {

ShopProgram::ShopProgram(const ShopConfig& shop, PlatformServices& services)
    : shop_(shop), services_(services) {}

ShopProgram::~ShopProgram() { delete current_.data(); }

void ShopProgram::Start() { GoToScreen(shop_.startScreen); }

void ShopProgram::GoToScreen(ScreenName target) {
    // The screen that asked for the change is still on the stack, so it goes once its
    // handler has returned; from now on it is out of sight and forgotten.
    if (current_) {
        current_->hide();
        current_->deleteLater();
        current_ = nullptr;
    }
    ScreenWindow* screen = BuildScreen(target);
    current_ = screen;
    screen->show();
    screen->raise();
    screen->activateWindow();
    screen->Activate();
}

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
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(shop.program));
    PrepareApplication(application);
    DesktopServices services;
    ShopProgram program(shop, services);
    RunHandler(services, [&] {
        if (const auto problems = ShopConfigProblems(shop); !problems.empty()) {
            throw std::logic_error(problems.front());
        }
        program.Start();
    });
    return QApplication::exec();
}

}  // namespace minaton
