/*
 * Builds each kind of trip event as a kind name paired with a JSON detail object, so the names and
 * field keys that readers look for are written in one place. Lists of typed quantities and handed
 * counts become arrays of small objects, each keeping what the pupil typed as text.
 */
#include "record/trip_events.h"

#include <QJsonArray>

namespace minaton::trip_events {

namespace {

QJsonArray Quantities(const std::vector<TypedQuantity>& quantities) {
    // Each quantity becomes an object with "item" and "typed", in the order given; an empty list
    // gives an empty array.
    QJsonArray list;
    for (const TypedQuantity& quantity : quantities) {
        list.append(QJsonObject{{QStringLiteral("item"), quantity.item},
                                {QStringLiteral("typed"), quantity.typed}});
    }
    return list;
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

// Unlike bill and change, handed is a double; the checks round handed less bill to judge whether
// the outcome and the change agree.
TripEvent Payment(const std::vector<HandedCount>& counts, double handed, std::int32_t bill,
                  const QString& outcome, std::int32_t change) {
    QJsonArray money;
    for (const HandedCount& count : counts) {
        // A count of yen 1000 typed "2" becomes {"yen": 1000, "typed": "2"}; typed stays text,
        // even when empty.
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

TripEvent TripEnded(bool complete, const QString& how) {
    // TripRecorder::Note watches for this kind and marks the trip ended.
    return {kTripEnded, {{QStringLiteral("complete"), complete}, {QStringLiteral("how"), how}}};
}

}  // namespace minaton::trip_events
