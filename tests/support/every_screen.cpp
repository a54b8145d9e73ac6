#include "tests/support/every_screen.h"

#include "common/store.h"
#include "lobby/launcher.h"
#include "shop/budget_screen.h"
#include "shop/category_screen.h"
#include "shop/register_screen.h"
#include "shops/diner/diner_shop.h"
#include "shops/grocer/grocer_shop.h"
#include "shops/stationer/stationer_shop.h"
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
    RecordingChanger changer;
    for (const ShopConfig* shop : {&GrocerShop(), &StationerShop(), &DinerShop()}) {
        BudgetScreen budget(*shop, changer, services);
        budget.show();
        check(budget);
        for (const CategoryConfig& category : shop->categories) {
            CategoryScreen screen(category, shop->windowCaption, changer, services);
            screen.show();
            screen.Activate();
            check(screen);
        }
        RegisterScreen checkout(*shop, changer, services);
        checkout.show();
        checkout.Activate();
        check(checkout);
    }
    Launcher launcher(services);
    launcher.ShowTitle();
    check(*launcher.CurrentScreen());
    launcher.ShowGuide();
    check(*launcher.CurrentScreen());
}

}  // namespace minaton::testing
