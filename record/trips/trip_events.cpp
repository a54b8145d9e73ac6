/*
 * Builds each trip event as a kind plus a JSON detail, and turns a kept detail back into the
 * teacher's Japanese sentence. The public builders write fixed keys ("quantities", "counts",
 * "handed", "matched" and so on), and the private sentence functions read them back by the same
 * names, so a key renamed on one side must be renamed on the other. Catalogue() ties each kind
 * string to its CSV name, its sentence function and how the learning logs tell it. KindNamed,
 * NameOf and SentenceOf look kinds up there and fall back to words for an unreadable record.
 * Outcomes() does the same for payment outcomes.
 */
#include "record/trips/trip_events.h"

#include <QJsonArray>
#include <QStringList>
#include <cmath>

namespace minaton::trip_events {

namespace {

QString Key(const char* name) { return QString::fromLatin1(name); }

// QJsonValue::toInt gives 0 for a missing key, a string or a number with a fraction, so a damaged
// detail prints "0" rather than failing.
QString Number(const QJsonObject& detail, const char* name) {
    return QString::number(detail.value(Key(name)).toInt());
}

// A missing or non-string value reads as an empty string, which the list builders below treat as
// nothing typed.
QString Text(const QJsonObject& detail, const char* name) {
    return detail.value(Key(name)).toString();
}

// Whole amounts print without a decimal point (1500.0 gives "1500"), and others keep up to 15
// significant digits (12.5 gives "12.5"). The 1e15 bound keeps the cast to long long in range, and
// it also sends infinity to the 'g' branch. NaN fails the floor test and takes that branch too.
QString Yen(double amount) {
    if (std::floor(amount) == amount && std::abs(amount) < 1e15) {
        return QString::number(static_cast<long long>(amount));
    }
    return QString::number(amount, 'g', 15);
}

// True only for a non-empty run of digits: "2" is a count, but "", "2枚", "-1" and "1.5" are not.
// QChar::isDigit also accepts other Unicode digits, such as the full-width "２".
bool IsCount(const QString& typed) {
    if (typed.isEmpty()) return false;
    for (const QChar c : typed) {
        if (!c.isDigit()) return false;
    }
    return true;
}

// Every slot is stored with its raw text, empty ones included. Chosen and the teacher's side skip
// the empty ones when reading.
QJsonArray Quantities(const std::vector<TypedQuantity>& quantities) {
    QJsonArray list;
    for (const TypedQuantity& quantity : quantities) {
        list.append(QJsonObject{{QStringLiteral("item"), quantity.item},
                                {QStringLiteral("typed"), quantity.typed}});
    }
    return list;
}

// "【りんご】 2", or what was typed, quoted, when it was no plain count.
QString Chosen(const QJsonObject& detail) {
    // For example, with 【りんご】 typed "2", 【パン】 typed "" and 【みかん】 typed "1.5", the result is "【りんご】
    // 2、【みかん】 「1.5」". If every slot is empty, the sentence says nothing was chosen.
    QStringList chosen;
    for (const QJsonValue& value : detail.value(Key("quantities")).toArray()) {
        const QJsonObject quantity = value.toObject();
        const QString typed = Text(quantity, "typed");
        if (typed.isEmpty()) continue;
        chosen << Text(quantity, "item") + QLatin1Char(' ') +
                      (IsCount(typed) ? typed
                                      : QStringLiteral("「") + typed + QStringLiteral("」"));
    }
    return chosen.isEmpty() ? QStringLiteral("何も選んでいません")
                            : chosen.join(QStringLiteral("、"));
}

// "1000円札 1枚、100円玉 2枚", or what was typed, quoted, when it was no plain count.
QString Handed(const QJsonObject& detail) {
    // Digit-only counts get 枚 appended, and anything else is quoted as typed. For example, a piece
    // typed "2枚" shows as 「2枚」, not "2枚枚". If every count is empty, the payment reads as made
    // without money.
    QStringList handed;
    for (const QJsonValue& value : detail.value(Key("counts")).toArray()) {
        const QJsonObject count = value.toObject();
        const QString typed = Text(count, "typed");
        if (typed.isEmpty()) continue;
        // A missing yen reads as 0 and is still passed to SpokenMoney.
        const int yen = count.value(Key("yen")).toInt();
        const QString piece = QString::fromStdString(SpokenMoney(yen));
        handed << piece + QStringLiteral(" ") +
                      (IsCount(typed) ? typed + QStringLiteral("枚")
                                      : QStringLiteral("「") + typed + QStringLiteral("」"));
    }
    return handed.isEmpty() ? QStringLiteral("お金を出さずに") : handed.join(QStringLiteral("、"));
}

// The sentence of each kind, for the timeline.
QString BudgetSetSentence(const QJsonObject& detail) {
    return QStringLiteral("予算を %1 円にしました。").arg(Number(detail, "budget"));
}

QString BudgetRefusedSentence(const QJsonObject& detail) {
    return QStringLiteral("予算に「%1」と入れましたが、受け付けられませんでした。")
        .arg(Text(detail, "typed"));
}

QString CategoryLeftSentence(const QJsonObject& detail) {
    return QStringLiteral("「%1」の売り場を出ました。%2（小計 %3 円）。")
        .arg(Text(detail, "category"), Chosen(detail), Number(detail, "subtotal"));
}

QString QuantityRefusedSentence(const QJsonObject& detail) {
    // Only kNegative is told as マイナス. kFraction, and any reason this program does not know, are
    // told as 小数.
    const bool negative = Text(detail, "reason") == kNegative;
    return QStringLiteral("「%1」で%2の数が受け付けられませんでした。%3。")
        .arg(Text(detail, "category"),
             negative ? QStringLiteral("マイナス") : QStringLiteral("小数"), Chosen(detail));
}

QString OverBudgetSentence(const QJsonObject& detail) {
    return QStringLiteral("レジで予算を超えていました（お会計 %1 円、予算 %2 円）。")
        .arg(Number(detail, "bill"), Number(detail, "budget"));
}

QString PaymentSentence(const QJsonObject& detail) {
    const QString outcome = Text(detail, "outcome");
    QString result;
    // Any outcome other than exact or change, including not-enough, a missing outcome or an
    // unknown one, gets the "not enough" wording with the bill.
    if (outcome == kExact) {
        result = QStringLiteral("ちょうどでした。");
    } else if (outcome == kChange) {
        result = QStringLiteral("お釣りは %1 円でした。").arg(Number(detail, "change"));
    } else {
        result = QStringLiteral("足りませんでした（お会計 %1 円）。").arg(Number(detail, "bill"));
    }
    // "handed" is stored as a double, and Number's toInt would turn a fractional amount into 0.
    // That is why it goes through Yen instead.
    return QStringLiteral("%1、合わせて %2 円を出しました。%3")
        .arg(Handed(detail), Yen(detail.value(Key("handed")).toDouble()), result);
}

// "【りんご】 2、【パン】 1"
QString CardLines(const QJsonObject& detail) {
    // Each card line is the item and its count. An empty or missing "items" array gives an empty
    // string inside the parentheses.
    QStringList lines;
    for (const QJsonValue& value : detail.value(Key("items")).toArray()) {
        const QJsonObject line = value.toObject();
        lines << Text(line, "item") + QLatin1Char(' ') + Number(line, "count");
    }
    return lines.join(QStringLiteral("、"));
}

QString ErrandShownSentence(const QJsonObject& detail) {
    // ErrandShown writes a null budget when the card has none. isDouble is then false, and the
    // sentence says the pupil decides the budget.
    const QJsonValue budget = detail.value(Key("budget"));
    return QStringLiteral("おつかいメモ「%1」を見ました（%2、予算 %3）。")
        .arg(Text(detail, "name"), CardLines(detail),
             budget.isDouble() ? QString::number(budget.toInt()) + QStringLiteral(" 円")
                               : QStringLiteral("自分で決める"));
}

QString ErrandCheckedSentence(const QJsonObject& detail) {
    // When "matched" is true, no lines are listed. Otherwise only lines from both "items" and
    // "extras" whose wanted and bought differ are listed, for example "【りんご】 はメモ 2、買ったのは 1". If
    // "matched" is false but every line agrees, the parentheses are empty.
    if (detail.value(Key("matched")).toBool()) {
        return QStringLiteral("おつかいメモ「%1」のとおりに買えました。").arg(Text(detail, "name"));
    }
    QStringList differences;
    for (const char* part : {"items", "extras"}) {
        for (const QJsonValue& value : detail.value(Key(part)).toArray()) {
            const QJsonObject line = value.toObject();
            const int wanted = line.value(Key("wanted")).toInt();
            const int bought = line.value(Key("bought")).toInt();
            if (wanted == bought) continue;
            differences << QStringLiteral("%1 はメモ %2、買ったのは %3")
                               .arg(Text(line, "item"), QString::number(wanted),
                                    QString::number(bought));
        }
    }
    return QStringLiteral("おつかいメモ「%1」とちがう買い物でした（%2）。")
        .arg(Text(detail, "name"), differences.join(QStringLiteral("、")));
}

QString TripEndedSentence(const QJsonObject& detail) {
    // A missing "complete" reads as false, so such a row is told as ended part-way, with "how"
    // (possibly empty) in parentheses.
    if (detail.value(Key("complete")).toBool()) return QStringLiteral("終わりました。");
    return QStringLiteral("途中で終わりました（%1）。").arg(Text(detail, "how"));
}

}  // namespace

TripEvent BudgetSet(std::int32_t budget) {
    return {kBudgetSet, {{QStringLiteral("budget"), budget}}};
}

TripEvent BudgetRefused(const QString& typed) {
    return {kBudgetRefused, {{QStringLiteral("typed"), typed}}};
}

TripEvent CategoryLeft(const QString& screen, const QString& category,
                       const std::vector<TypedQuantity>& quantities, std::int32_t subtotal,
                       const QString& to) {
    // The sentence reads only "category", "quantities" and "subtotal". "screen" and "to" are kept
    // as Form names for the record.
    return {kCategoryLeft,
            {{QStringLiteral("screen"), screen},
             {QStringLiteral("category"), category},
             {QStringLiteral("quantities"), Quantities(quantities)},
             {QStringLiteral("subtotal"), subtotal},
             {QStringLiteral("to"), to}}};
}

TripEvent QuantityRefused(const QString& screen, const QString& category, const QString& reason,
                          const std::vector<TypedQuantity>& quantities) {
    return {kQuantityRefused,
            {{QStringLiteral("screen"), screen},
             {QStringLiteral("category"), category},
             {QStringLiteral("reason"), reason},
             {QStringLiteral("quantities"), Quantities(quantities)}}};
}

TripEvent OverBudget(std::int32_t bill, std::int32_t budget) {
    return {kOverBudget, {{QStringLiteral("bill"), bill}, {QStringLiteral("budget"), budget}}};
}

TripEvent Payment(const std::vector<HandedCount>& counts, double handed, std::int32_t bill,
                  const QString& outcome, std::int32_t change) {
    // Each count keeps its raw text, so Handed can quote what was typed. "change" is stored for
    // every outcome, but PaymentSentence reads it only for kChange.
    QJsonArray money;
    for (const HandedCount& count : counts) {
        money.append(QJsonObject{{QStringLiteral("yen"), count.yen},
                                 {QStringLiteral("typed"), count.typed}});
    }
    return {kPayment,
            {{QStringLiteral("counts"), money},
             {QStringLiteral("handed"), handed},
             {QStringLiteral("bill"), bill},
             {QStringLiteral("outcome"), outcome},
             {QStringLiteral("change"), change}}};
}

TripEvent ErrandShown(const ErrandCard& card) {
    QJsonArray lines;
    for (const ErrandLine& line : card.lines) {
        lines.append(QJsonObject{{QStringLiteral("item"), line.item},
                                 {QStringLiteral("count"), line.count}});
    }
    return {kErrandShown,
            {{QStringLiteral("card"), card.id},
             {QStringLiteral("name"), card.name},
             {QStringLiteral("items"), lines},
             {QStringLiteral("budget"), card.budget ? QJsonValue(*card.budget) : QJsonValue()}}};
}

TripEvent ErrandChecked(const ErrandCard& card, const ErrandMatch& match) {
    // One helper serves both "lines" and "extras", so ErrandCheckedSentence can walk the two
    // arrays with the same item, wanted and bought keys.
    const auto linesOf = [](const std::vector<ErrandMatch::Line>& lines) {
        QJsonArray array;
        for (const ErrandMatch::Line& line : lines) {
            array.append(QJsonObject{{QStringLiteral("item"), line.item},
                                     {QStringLiteral("wanted"), line.wanted},
                                     {QStringLiteral("bought"), line.bought}});
        }
        return array;
    };
    return {kErrandChecked,
            {{QStringLiteral("card"), card.id},
             {QStringLiteral("name"), card.name},
             {QStringLiteral("matched"), match.Matched()},
             {QStringLiteral("items"), linesOf(match.lines)},
             {QStringLiteral("extras"), linesOf(match.extras)}}};
}

TripEvent TripEnded(bool complete, const QString& how) {
    return {kTripEnded, {{QStringLiteral("complete"), complete}, {QStringLiteral("how"), how}}};
}

// The array is a function-local static built on the first call. The span, and the pointers
// KindNamed returns into it, stay valid for the rest of the program. There is one row for each of
// the nine kind constants. Rows with an empty log have LogObject::kNone and stay out of the
// learning logs.
std::span<const EventKind> Catalogue() {
    // "set-budget" is a bare name of the set's own verbs, while the other verbs are IRIs. The
    // payment row's success flag reads the detail's outcome. The trip-ended row uses "complete" to
    // choose between "completed" and "terminated".
    static const EventKind kinds[] = {
        {kBudgetSet,
         QStringLiteral("予算"),
         &BudgetSetSentence,
         {.object = LogObject::kShop,
          .verb = {"set-budget", "予算を決めた", "set a budget"},
          .amounts = {"budget"}}},
        {kBudgetRefused, QStringLiteral("予算の入力ちがい"), &BudgetRefusedSentence, {}},
        {kCategoryLeft,
         QStringLiteral("売り場を出た"),
         &CategoryLeftSentence,
         {.object = LogObject::kCategory,
          .verb = {"http://adlnet.gov/expapi/verbs/exited", "売り場を出た", "exited"},
          .amounts = {"quantities", "subtotal"}}},
        {kQuantityRefused, QStringLiteral("数の入力ちがい"), &QuantityRefusedSentence, {}},
        {kOverBudget, QStringLiteral("予算オーバー"), &OverBudgetSentence, {}},
        {kPayment,
         QStringLiteral("支払い"),
         &PaymentSentence,
         {.object = LogObject::kRegister,
          .verb = {"http://adlnet.gov/expapi/verbs/answered", "お金を払った", "answered"},
          .amounts = {"handed", "bill", "change", "outcome", "counts"},
          .success = true}},
        {kErrandShown, QStringLiteral("おつかいメモ"), &ErrandShownSentence, {}},
        {kErrandChecked, QStringLiteral("メモとくらべた"), &ErrandCheckedSentence, {}},
        {kTripEnded,
         QStringLiteral("終わり"),
         &TripEndedSentence,
         {.object = LogObject::kShop,
          .verb = {"http://adlnet.gov/expapi/verbs/completed", "買い物を終えた", "completed"},
          .completion = "complete",
          .verbIfNot = {"http://adlnet.gov/expapi/verbs/terminated", "途中で終わった",
                        "terminated"}}},
    };
    return kinds;
}

// Matching is an exact, case-sensitive comparison of the whole kind string. A kind from a newer
// program or a damaged row gives null.
const EventKind* KindNamed(const QString& kind) {
    for (const EventKind& known : Catalogue()) {
        if (known.kind == kind) return &known;
    }
    return nullptr;
}

QString NameOf(const QString& kind) {
    const EventKind* known = KindNamed(kind);
    return known != nullptr ? known->name : QStringLiteral("読めない記録");
}

// An unknown kind is quoted in the sentence as it was kept, and its detail is not read.
QString SentenceOf(const QString& kind, const QJsonObject& detail) {
    const EventKind* known = KindNamed(kind);
    if (known != nullptr) return known->sentence(detail);
    return QStringLiteral("この版では読めない記録です（「%1」）。").arg(kind);
}

std::span<const PaymentOutcome> Outcomes() {
    // Only exact and change count as right. not-enough has an empty report because it is never a
    // finished payment.
    static const PaymentOutcome outcomes[] = {
        {kExact, true, QStringLiteral("ちょうどの金額で払えた")},
        {kChange, true, QStringLiteral("お釣りをもらって払えた")},
        {kNotEnough, false, QString()},
    };
    return outcomes;
}

// This is the same linear, exact lookup as KindNamed, and it returns null for an unknown outcome.
const PaymentOutcome* OutcomeNamed(const QString& outcome) {
    for (const PaymentOutcome& known : Outcomes()) {
        if (known.outcome == outcome) return &known;
    }
    return nullptr;
}

}  // namespace minaton::trip_events
