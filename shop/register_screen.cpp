/*
 * Runs the checkout. On opening it adds up every cart file of the shop's cart family, then either
 * refuses against the budget file with a red × or unlocks nine money boxes for payment. The pay
 * button values the typed counts through MoneyTable and logs the outcome. On a right payment it
 * locks the boxes and, with an errand card, compares the bought items with the card. kingaku_, set
 * by the opening check, is the bill every payment is judged against.
 */
#include "shop/register_screen.h"

#include <QLabel>
#include <vector>

#include "common/numbers.h"
#include "common/store.h"
#include "platform/message_line.h"
#include "record/trips/trip_events.h"
#include "shop/forms/register_form.h"

namespace minaton {

namespace {

const QString kNotEnoughFirst = QStringLiteral("「すみません。」");
const QString kNotEnoughSecond = QStringLiteral("「お支払いになったお金では足りません。」");
const QString kThanks = QStringLiteral("「お買い上げありがとうございました。」");

QString Slot(std::int64_t n) { return QString::fromStdString(SignSlotText(n)); }

}  // namespace

RegisterScreen::RegisterScreen(const ShopConfig& shop, ScreenChanger& changer,
                               PlatformServices& services, TripLog& log, const QString& school,
                               std::uint16_t offered, const ErrandOnTrip* errand)
    : Screen(RegisterForm(shop, school, offered, errand != nullptr), changer, services),
      shop_(shop),
      log_(log),
      offered_(offered),
      errand_(errand),
      mark_(FindMessageLine(register_controls::kMark)),
      firstLine_(FindMessageLine(register_controls::kFirstLine)),
      secondLine_(FindMessageLine(register_controls::kSecondLine)),
      pay_(Find<QPushButton>(register_controls::kPay)) {
    using namespace register_controls;
    for (int i = 0; i < 9; ++i) {
        counts_[i] = Find<TypingBox>(CountBox(i));
        // Only the pupil's own edit clears the mark; a locked box takes none.
        connect(counts_[i], &QLineEdit::textChanged, this, [this, box = counts_[i]] {
            if (box->isEnabled()) SetMarkText({});
        });
    }
    // Made a message line before it is first drawn, so that a screen reader hears it.
    if (errand_ != nullptr) errandLine_ = FindMessageLine(kErrandLine);
    // Pay is judged on each click against the bill fixed at opening; 戻る always goes to the chain's
    // first category, not to the one last visited.
    OnClick(kPay, [this] { CheckPayment(); });
    OnClick(kBack, [this] { GoTo(shop_.FirstCategory()); });
    OnClick(kEnd, [this] { EndShopping(); });
}

// When locking, the nine boxes and the pay button are handed to HandFocusOnPast before any of them
// is disabled; unlocking skips that step.
void RegisterScreen::SetCountsEnabled(bool enabled) {
    if (!enabled) {
        std::vector<QWidget*> closing(counts_.begin(), counts_.end());
        closing.push_back(pay_);
        HandFocusOnPast(closing);
    }
    pay_->setEnabled(enabled);
    for (TypingBox* box : counts_) box->SetInputEnabled(enabled);
}

void RegisterScreen::ShowMark(const QString& mark, const QColor& color) {
    SetTextColor(mark_, color);
    SetMarkText(mark);
}

// Three cases: an empty mark, ◎, and any other mark, which is spoken as not done.
void RegisterScreen::SetMarkText(const QString& mark) {
    // A screen reader says what the mark means, not only its shape.
    ShowMessage(mark_, mark,
                mark.isEmpty()                ? QStringLiteral("しるし：なし")
                : mark == QStringLiteral("◎") ? QStringLiteral("しるし：◎ できました")
                                              : QStringLiteral("しるし：× できていません"));
}

void RegisterScreen::ShowLines(const QString& first, const QString& second, const QColor& color) {
    SetTextColor(firstLine_, color);
    ShowMessage(firstLine_, first);
    SetTextColor(secondLine_, color);
    ShowMessage(secondLine_, second);
}

// Example: cart subtotals of 700 and 350 with the rest 0 give a bill of 1,050. A budget of 1,000
// logs it as over budget and refuses, while a budget of exactly 1,050 opens payment.
void RegisterScreen::CheckBill() {
    const CartFamily& family = CartFamily::Family(shop_.cartFamily);
    std::array<std::int32_t, kCartSlots> subtotals{};
    for (int slot = 0; slot < kCartSlots; ++slot) {
        subtotals[slot] = ReadCartFile(family.cartFiles[slot]).subtotal;
    }
    const std::int32_t budget = ReadBudgetFile(family.budgetFile).budget;
    std::int32_t sougoukei = 0;  // the bill
    for (std::int32_t subtotal : subtotals) sougoukei = CheckedAdd(sougoukei, subtotal);
    kingaku_ = sougoukei;
    if (sougoukei > budget) {
        log_.Note(trip_events::OverBudget(sougoukei, budget));
        RefusePayment(budget);
    } else {
        OpenPayment();
    }
}

// Locks the boxes and the pay button, so no payment can be entered after a refusal.
void RegisterScreen::RefusePayment(std::int32_t budget) {
    SetCountsEnabled(false);
    PlayCue(cues::kWrong);
    ShowMark(QStringLiteral("×"), kRed);
    const QString budgetText = Slot(budget);
    // Only a line holding "%1" gets the budget filled in; any other line, such as an empty second
    // line, is shown as written.
    const auto withBudget = [&](const QString& line) {
        return line.contains(QStringLiteral("%1")) ? line.arg(budgetText) : line;
    };
    const RegisterTexts& texts = shop_.registerTexts;
    ShowLines(withBudget(texts.refusalFirstLine), withBudget(texts.refusalSecondLine), kRed);
}

void RegisterScreen::OpenPayment() {
    PlayCue(cues::kRight);
    ShowMark(QStringLiteral("◎"), kBlue);
    SetCountsEnabled(true);
    SetTextColor(firstLine_, kBlue);
    ShowMessage(firstLine_, shop_.registerTexts.paymentPrompt);
    // offered_ is a bit mask over the nine rows. With 0b110, row 0 is skipped and row 1 gets the
    // focus; with none of the nine bits set, focus stays where it was.
    for (int row = 0; row < 9; ++row) {
        if ((offered_ & (1u << row)) != 0) {
            counts_[row]->setFocus();
            break;
        }
    }
}

std::vector<trip_events::HandedCount> RegisterScreen::HandedCounts() const {
    std::vector<trip_events::HandedCount> counts;
    // The raw typed text is kept, not the parsed number, so the record shows exactly what the
    // pupil entered.
    for (int i = 0; i < 9; ++i) counts.push_back({MoneyTable()[i].yen, counts_[i]->text()});
    return counts;
}

// Each box adds its LeadingNumber times its row's yen. With a bill of 1,280 and 1,300 handed over,
// otsuri is 20, logged as change, and the screen shows 1,300 taken and 20 returned. Handing over
// 1,200 gives -20, logged as not enough with change 0.
void RegisterScreen::CheckPayment() {
    double money = 0;
    for (int i = 0; i < 9; ++i) {
        money += LeadingNumber(counts_[i]->text().toStdString()) * MoneyTable()[i].yen;
    }
    const std::int32_t otsuri = RoundToLong(money - kingaku_);
    log_.Note(trip_events::Payment(HandedCounts(), money, kingaku_,
                                   otsuri < 0    ? trip_events::kNotEnough
                                   : otsuri == 0 ? trip_events::kExact
                                                 : trip_events::kChange,
                                   std::max(otsuri, 0)));
    // A short payment leaves the boxes unlocked, so the pupil can correct the counts and pay
    // again.
    if (otsuri < 0) {
        PlayCue(cues::kWrong);
        ShowMark(QStringLiteral("×"), kRed);
        ShowLines(kNotEnoughFirst, kNotEnoughSecond, kRed);
        return;
    }
    // The sum is checked before anything on the screen changes.
    const std::int32_t shiharai = otsuri > 0 ? CheckedAdd(kingaku_, otsuri) : kingaku_;
    PlayCue(cues::kRight);
    // The focus leaves the locked boxes first: a screen reader speaking the new focus would cut
    // the mark short.
    SetCountsEnabled(false);
    ShowMark(QStringLiteral("◎"), kBlue);
    if (otsuri == 0) {
        ShowLines(QStringLiteral("「%1 円 ちょうどのお支払いですね。」").arg(Slot(kingaku_)),
                  kThanks, kBlue);
    } else {
        ShowLines(QStringLiteral("「%1 円 お預かりします。%2 円 のお釣りをお受け取りください。」")
                      .arg(Slot(shiharai), Slot(otsuri)),
                  kThanks, kBlue);
    }
    if (errand_ != nullptr) HoldCartAgainstCard();
}

// Example: in the food court the eight ショートケーキ slots share one name, so 1 in one slot and 2 in
// another give ショートケーキ 3; slots whose count rounds to 0 are left out.
std::map<QString, int> RegisterScreen::Bought() const {
    std::map<QString, int> bought;
    for (const CategoryConfig& category : shop_.categories) {
        const CartFile cart = ReadCartFile(shop_.CartFile(category));
        for (std::size_t slot = 0; slot < category.items.size(); ++slot) {
            const int count = RoundToLong(LeadingNumber(cart.quantityTexts[slot]));
            if (count != 0) bought[QString::fromUtf8(category.items[slot].name)] += count;
        }
    }
    return bought;
}

// Only the match's first difference is put into words; the sentence ends with a note about others
// when Differences is more than one.
void RegisterScreen::HoldCartAgainstCard() {
    const ErrandMatch match = MatchCart(errand_->card, Bought());
    log_.Note(trip_events::ErrandChecked(errand_->card, match));
    QString sentence = QStringLiteral("「メモのとおりに買えました。」");
    if (const ErrandMatch::Line* first = match.FirstDifference()) {
        // Kindly: what the card asked for, not what went wrong.
        sentence = first->wanted == 0
                       ? QStringLiteral("「%1はメモにありませんでしたね。").arg(first->item)
                       : QStringLiteral("「メモでは%1は %2でしたね。")
                             .arg(first->item, CountWithUnit(shop_, {first->item, first->wanted}));
        sentence += match.Differences() > 1 ? QStringLiteral("ほかにもメモとちがう物があります。」")
                                            : QStringLiteral("」");
    }
    ShowMessage(errandLine_, sentence);
}

// Declining the question leaves everything as it was. Accepting empties all the family's cart
// files, not only this shop's, before logging a completed trip.
void RegisterScreen::EndShopping() {
    if (!AskAfterCue(cues::kEndQuestion, QStringLiteral("お買い物ソフト「ミナトン」"),
                     QStringLiteral("終わります。いいですか？"))) {
        return;
    }
    for (const char* cartFile : CartFamily::Family(shop_.cartFamily).cartFiles) {
        ResetCartFile(cartFile);
    }
    log_.Note(trip_events::TripEnded(true, QStringLiteral("終わり")));
    EndProgram();
}

}  // namespace minaton
