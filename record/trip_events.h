// The events of a trip, built the one way the record and the teacher's program read them.
#pragma once

#include <QStringList>
#include <cstdint>
#include <vector>

#include "record/trip_log.h"

namespace minaton::trip_events {

inline const QString kBudgetSet = QStringLiteral("budget-set");
inline const QString kBudgetRefused = QStringLiteral("budget-refused");
inline const QString kCategoryLeft = QStringLiteral("category-left");
inline const QString kQuantityRefused = QStringLiteral("quantity-refused");
inline const QString kOverBudget = QStringLiteral("over-budget");
inline const QString kPayment = QStringLiteral("payment");
inline const QString kTripEnded = QStringLiteral("trip-ended");

// Why quantities were refused, and how a payment came out.
inline const QString kNegative = QStringLiteral("negative");
inline const QString kFraction = QStringLiteral("fraction");
inline const QString kNotEnough = QStringLiteral("not-enough");
inline const QString kExact = QStringLiteral("exact");
inline const QString kChange = QStringLiteral("change");

// An item of a category screen and what the pupil typed for it.
struct TypedQuantity {
    QString item;  // "【ドラゴンフルーツ】"
    QString typed;
};

// A coin or note and how many the pupil typed (as typed: "1", "", "2枚").
struct HandedCount {
    int yen;
    QString typed;
};

TripEvent BudgetSet(std::int32_t budget);
TripEvent BudgetRefused(const QString& typed);
// A category screen left for `to` ("Form3", "Form2"), its quantities saved.
TripEvent CategoryLeft(const QString& screen, const QString& category,
                       const std::vector<TypedQuantity>& quantities, std::int32_t subtotal,
                       const QString& to);
TripEvent QuantityRefused(const QString& screen, const QString& category, const QString& reason,
                          const std::vector<TypedQuantity>& quantities);
TripEvent OverBudget(std::int32_t bill, std::int32_t budget);
TripEvent Payment(const std::vector<HandedCount>& counts, double handed, std::int32_t bill,
                  const QString& outcome, std::int32_t change);
// `complete` only after 終わり; `how` says how the trip ended otherwise.
TripEvent TripEnded(bool complete, const QString& how);

}  // namespace minaton::trip_events
