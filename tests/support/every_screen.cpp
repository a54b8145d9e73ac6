/*
 * Drives every shop program, then the launcher, through each of its screens and hands each screen
 * to the check just after GoToScreen has made it current. Both families' files are set up first: a
 * budget file and, in cart file 8, a cart whose subtotal is the largest int. Each shop is opened
 * twice: once plain, and once as a practice that carries a made-up errand card.
 */
#include "tests/support/every_screen.h"

#include <algorithm>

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
        // And as a teacher's practice makes them: the fullest card the shop can have, its
        // longest names and largest counts, and a register of two kinds of money.
        std::vector<QString> names = shop.ItemNames();
        // Longest names come first. The sort is stable, so names of equal length keep the shop's
        // order. The loop below indexes the first kMostErrandLines of them without a check, so a
        // shop needs at least that many items.
        std::stable_sort(names.begin(), names.end(),
                         [](const QString& a, const QString& b) { return a.size() > b.size(); });
        ErrandCard card{.id = QStringLiteral("card"),
                        .name = QStringLiteral("いちばん長い名前のおつかいメモです"),
                        .shop = QString::fromLatin1(entry.program),
                        .budget = kLargestErrandBudget};
        for (int i = 0; i < kMostErrandLines; ++i) {
            card.lines.push_back({names[std::size_t(i)], kLargestErrandCount});
        }
        ShopProgram practice(shop, services, services.trip, kSchoolName,
                             {.card = card, .offered = (1u << 4) | (1u << 6)});
        open(practice, kErrandScreen);
        for (ScreenName category : shop.Chain()) open(practice, category);
        open(practice, kRegisterScreen);
    }
    Launcher launcher(services);
    open(launcher, kTitleScreen);
    open(launcher, kGuideScreen);
}

}  // namespace minaton::testing
