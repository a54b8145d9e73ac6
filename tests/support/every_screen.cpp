#include "tests/support/every_screen.h"

#include "common/store.h"
#include "lobby/launcher.h"
#include "shop/shop_program.h"
#include "shops/registry.h"
#include "tests/support/fake_services.h"
#include "tests/support/work_dir.h"

namespace minaton::testing {

void ForEveryScreen(const std::function<void(QWidget& screen)>& check) {
    WorkDir dir;
    CartFile overBudget;
    overBudget.subtotal = 2147483647;
    for (int family : {1, 2}) {
        dir.ResetFamily(family);
        WriteBudgetFile(CartFamily::Family(family).budgetFile, {1});
        WriteCartFile(CartFamily::Family(family).cartFiles[8], overBudget);
    }
    FakeServices services;
    const auto open = [&check](ScreenFlow& flow, ScreenName screen) {
        flow.GoToScreen(screen);
        check(*flow.CurrentScreen());
    };
    for (const ShopEntry& entry : Shops()) {
        const ShopConfig& shop = entry.configuration();
        ShopProgram program(shop, services, services.trip);
        open(program, kBudgetScreen);
        for (ScreenName category : shop.Chain()) open(program, category);
        open(program, kRegisterScreen);
    }
    Launcher launcher(services);
    open(launcher, kTitleScreen);
    open(launcher, kGuideScreen);
}

}  // namespace minaton::testing
