#include "shop/errand_screen.h"

#include <QLabel>

#include "common/store.h"
#include "platform/message_line.h"
#include "record/trips/trip_events.h"
#include "shop/forms/errand_form.h"

namespace minaton {

ErrandScreen::ErrandScreen(const ShopConfig& shop, ErrandOnTrip& errand, ScreenChanger& changer,
                           PlatformServices& services, TripLog& log)
    : Screen(ErrandForm(shop, errand.card), changer, services),
      shop_(shop),
      errand_(errand),
      log_(log),
      title_(FindMessageLine(errand_controls::kTitle)) {
    OnClick(errand_controls::kOk, [this] { GoOn(); });
}

void ErrandScreen::Opening() {
    // The whole card is said once as it opens; the labels alone would be read only on request.
    ShowMessage(title_, QStringLiteral("おつかいメモ"), SpokenCard(shop_, errand_.card));
    if (errand_.shown) return;
    errand_.shown = true;
    log_.Note(trip_events::ErrandShown(errand_.card));
}

void ErrandScreen::GoOn() {
    if (const auto back = std::exchange(errand_.returnTo, std::nullopt)) {
        GoTo(*back);
        return;
    }
    if (!errand_.card.budget) {
        GoTo(kBudgetScreen);
        return;
    }
    // The card's budget is the pupil's: set for them, as the budget screen would.
    const BudgetFile budget{*errand_.card.budget};
    WriteBudgetFile(CartFamily::Family(shop_.cartFamily).budgetFile, budget);
    log_.Note(trip_events::BudgetSet(budget.budget));
    GoTo(shop_.FirstCategory());
}

}  // namespace minaton
