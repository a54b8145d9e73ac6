/*
 * Runs one category screen of eight quantity boxes. Next, back, the errand memo and checkout each
 * pass through RefuseWrongQuantities first. A negative or fractional quantity keeps the pupil here
 * and is noted as QuantityRefused. Otherwise SaveAndGo writes the cart file, notes CategoryLeft
 * and changes screen. The memo button is wired only when an errand is given.
 */
#include "shop/category_screen.h"

#include <QLabel>
#include <algorithm>

#include "common/numbers.h"
#include "common/store.h"
#include "platform/message_line.h"
#include "record/trips/trip_events.h"
#include "shop/forms/category_form.h"

namespace minaton {

namespace {

const QString kNegativeMessage = QStringLiteral("負の数は不適です！");
const QString kFractionMessage = QStringLiteral("小数は不適です！");

}  // namespace

CategoryScreen::CategoryScreen(const ShopConfig& shop, const CategoryConfig& category,
                               ScreenChanger& changer, PlatformServices& services, TripLog& log,
                               ErrandOnTrip* errand)
    : Screen(CategoryForm(shop, category, errand != nullptr), changer, services),
      shop_(shop),
      log_(log),
      category_(category),
      errand_(errand),
      message_(FindMessageLine(category_controls::kMessage)) {
    using namespace category_controls;
    // Eight slots are fixed here, and ComputeSubtotal and TypedQuantities index items 0–7. The
    // category therefore needs at least eight items.
    for (int i = 0; i < 8; ++i) {
        quantityBoxes_[i] = Find<TypingBox>(QuantityBox(i));
        connect(quantityBoxes_[i], &QLineEdit::textChanged, message_, &QLabel::clear);
    }
    OnClick(kBack, [this] { GoBack(); });
    OnClick(kNext, [this] {
        // When there is no next target, clicking Next does nothing: no check, save or event.
        if (const auto next = shop_.NextTarget(category_)) Leave(*next);
    });
    OnClick(kCheckout, [this] { GoToRegister(); });
    if (errand_ != nullptr) OnClick(kMemo, [this] { ShowCard(); });
}

void CategoryScreen::GoBack() {
    const ScreenName target = shop_.BackTarget(category_);
    // A budget the card sets is not asked: back from the first category is the card.
    if (target == kBudgetScreen && errand_ != nullptr && errand_->card.budget) {
        ShowCard();
        return;
    }
    Leave(target);
}

void CategoryScreen::ShowCard() {
    // returnTo is set before the screen changes, so the errand screen knows which category to come
    // back to. Callers reach this only when errand_ is set.
    if (RefuseWrongQuantities()) return;
    errand_->returnTo = category_.screen;
    SaveAndGo(kErrandScreen);
}

void CategoryScreen::LoadCart() {
    const CartFile cart = ReadCartFile(shop_.CartFile(category_));
    for (int i = 0; i < 8; ++i) {
        // The raw texts are restored, so something typed as "2枚" comes back as typed.
        quantityBoxes_[i]->setText(QString::fromStdString(cart.quantityTexts[i]));
    }
}

double CategoryScreen::Quantity(int slot) const {
    return LeadingNumber(quantityBoxes_[slot]->text().toStdString());
}

CategoryScreen::QuantityCheck CategoryScreen::CheckQuantities() const {
    // For example, boxes holding "1.5" and "-1" give NegativeQuantity.
    std::array<double, 8> q{};
    for (int i = 0; i < 8; ++i) q[i] = Quantity(i);
    // Every box is tested for a negative number before any is tested for a fraction.
    if (std::any_of(q.begin(), q.end(), [](double x) { return x < 0; })) {
        return QuantityCheck::NegativeQuantity;
    }
    if (!std::all_of(q.begin(), q.end(), IsWhole)) return QuantityCheck::FractionalQuantity;
    return QuantityCheck::QuantitiesOk;
}

std::int32_t CategoryScreen::ComputeSubtotal() const {
    double sum = 0;
    // Quantities times unit prices are summed and rounded once. For example, 2 × 150 + 3 × 98
    // gives 594.
    for (int i = 0; i < 8; ++i) sum += Quantity(i) * category_.items[i].unitPrice;
    return RoundToLong(sum);
}

std::vector<trip_events::TypedQuantity> CategoryScreen::TypedQuantities() const {
    std::vector<trip_events::TypedQuantity> quantities;
    for (int i = 0; i < 8; ++i) {
        quantities.push_back(
            {QString::fromUtf8(category_.items[i].name), quantityBoxes_[i]->text()});
    }
    return quantities;
}

void CategoryScreen::SaveAndGo(ScreenName target) {
    CartFile cart;
    // The same subtotal goes into the cart file and the CategoryLeft event.
    cart.subtotal = ComputeSubtotal();
    for (int i = 0; i < 8; ++i) cart.quantityTexts[i] = quantityBoxes_[i]->text().toStdString();
    WriteCartFile(shop_.CartFile(category_), cart);
    log_.Note(trip_events::CategoryLeft(FormName(category_.screen),
                                        QString::fromUtf8(category_.title), TypedQuantities(),
                                        cart.subtotal, FormName(target)));
    GoTo(target);
}

bool CategoryScreen::RefuseWrongQuantities() {
    const QuantityCheck check = CheckQuantities();
    // A refusal returns before anything is saved, so the cart file keeps what it last held.
    if (check == QuantityCheck::QuantitiesOk) return false;
    log_.Note(trip_events::QuantityRefused(
        FormName(category_.screen), QString::fromUtf8(category_.title),
        check == QuantityCheck::NegativeQuantity ? trip_events::kNegative : trip_events::kFraction,
        TypedQuantities()));
    PlayCue(cues::kWrong);
    ShowMessage(message_,
                check == QuantityCheck::NegativeQuantity ? kNegativeMessage : kFractionMessage);
    return true;
}

void CategoryScreen::Leave(ScreenName target) {
    if (RefuseWrongQuantities()) return;
    SaveAndGo(target);
}

void CategoryScreen::GoToRegister() {
    if (RefuseWrongQuantities()) return;
    // Confirmation is asked only after the quantities pass. A "no" saves nothing and stays on this
    // screen.
    if (!AskAfterCue(cues::kCheckoutQuestion, QStringLiteral("ミナトン"),
                     QStringLiteral("お支払いです。いいですか？"))) {
        return;
    }
    SaveAndGo(kRegisterScreen);
}

}  // namespace minaton
