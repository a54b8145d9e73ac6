/*
 * Shows the budget form and, on Next, accepts a whole amount above 0: it writes the budget file,
 * notes BudgetSet and goes to the shop's first category. Anything else is noted as BudgetRefused
 * with the raw text, plays the wrong cue and shows a message.
 */
#include "shop/budget_screen.h"

#include <QLabel>

#include "common/numbers.h"
#include "common/store.h"
#include "platform/message_line.h"
#include "record/trips/trip_events.h"
#include "shop/forms/budget_form.h"

namespace minaton {

BudgetScreen::BudgetScreen(const ShopConfig& shop, ScreenChanger& changer,
                           PlatformServices& services, TripLog& log)
    : Screen(BudgetForm(shop), changer, services),
      shop_(shop),
      log_(log),
      amount_(Find<TypingBox>(budget_controls::kAmount)),
      message_(FindMessageLine(budget_controls::kMessage)) {
    // Editing the amount clears any earlier refusal message.
    connect(amount_, &QLineEdit::textChanged, message_, &QLabel::clear);
    OnClick(budget_controls::kNext, [this] { CheckBudget(); });
}

void BudgetScreen::CheckBudget() {
    const double amount = LeadingNumber(amount_->text().toStdString());
    // For example, 1500 passes, while 0, a negative amount or 1500.5 are refused.
    if (amount > 0 && IsWhole(amount)) {
        const BudgetFile budget{RoundToLong(amount)};
        // The budget file is written and the event noted before GoTo, so both are done before the
        // next screen is shown.
        WriteBudgetFile(CartFamily::Family(shop_.cartFamily).budgetFile, budget);
        log_.Note(trip_events::BudgetSet(budget.budget));
        GoTo(shop_.FirstCategory());
        return;
    }
    log_.Note(trip_events::BudgetRefused(amount_->text()));
    PlayCue(cues::kWrong);
    ShowMessage(message_, QStringLiteral("予算金額を入力してください！"));
}

}  // namespace minaton
