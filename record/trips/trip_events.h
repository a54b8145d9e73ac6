// The events of a trip, built the one way the record and the teacher's program read them, and
// the catalogue of their kinds that says each in the teacher's words.
#pragma once

#include <QJsonObject>
#include <QString>
#include <cstdint>
#include <span>
#include <vector>

#include "record/practice/errand_cards.h"
#include "record/trips/trip_log.h"

namespace minaton::trip_events {

inline const QString kBudgetSet = QStringLiteral("budget-set");
inline const QString kBudgetRefused = QStringLiteral("budget-refused");
inline const QString kCategoryLeft = QStringLiteral("category-left");
inline const QString kQuantityRefused = QStringLiteral("quantity-refused");
inline const QString kOverBudget = QStringLiteral("over-budget");
inline const QString kPayment = QStringLiteral("payment");
inline const QString kTripEnded = QStringLiteral("trip-ended");
// The teacher's errand card shown as the trip began, and the cart held against it after a
// right payment.
inline const QString kErrandShown = QStringLiteral("errand-shown");
inline const QString kErrandChecked = QStringLiteral("errand-checked");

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
TripEvent ErrandShown(const ErrandCard& card);
TripEvent ErrandChecked(const ErrandCard& card, const ErrandMatch& match);
// `complete` only after 終わり; `how` says how the trip ended otherwise.
TripEvent TripEnded(bool complete, const QString& how);

// A verb of the learning logs: an IRI, or a name among this set's own verbs.
struct LogVerb {
    const char* id = nullptr;
    const char* japanese = nullptr;
    const char* english = nullptr;
};

// What a statement of the learning logs is about.
enum class LogObject {
    kNone,      // the kind is not in the logs
    kShop,      // the trip's shop
    kCategory,  // the category the detail names, within the shop
    kRegister,  // the shop's register, within the shop
};

// How the learning logs tell an event of a kind.
struct EventLog {
    LogObject object = LogObject::kNone;
    LogVerb verb;
    // The detail's values the statement's result keeps.
    std::vector<const char*> amounts;
    // The result says whether the payment the detail's outcome names was right.
    bool success = false;
    // The detail's yes-or-no the result gives as its completion: `verb` for yes, `verbIfNot` for
    // no.
    const char* completion = nullptr;
    LogVerb verbIfNot;
};

// How the teacher's program tells an event of each kind: one row per kind, each built by the
// function of its name above. A kind with no row (a newer program's, or a damaged row) is said to
// be unreadable and counts as nothing.
struct EventKind {
    QString kind;  // as kept in the record and sent to the school server
    QString name;  // the CSV's できごと: "支払い"
    // The timeline's sentence, in the report too; every value goes in with one arg().
    QString (*sentence)(const QJsonObject& detail);
    EventLog log;
};

std::span<const EventKind> Catalogue();
// Null for a kind this program does not know.
const EventKind* KindNamed(const QString& kind);
// The CSV's name; 「読めない記録」 for a kind this program does not know.
QString NameOf(const QString& kind);
// Without its time; for a kind this program does not know, a sentence that says so.
QString SentenceOf(const QString& kind, const QJsonObject& detail);

// How a payment came out, and the report's words for a trip paid so.
struct PaymentOutcome {
    QString outcome;
    bool right;      // exact or with change: the payment is done
    QString report;  // "ちょうどの金額で払えた"; empty for a payment not done
};

std::span<const PaymentOutcome> Outcomes();
// Null for an outcome this program does not know.
const PaymentOutcome* OutcomeNamed(const QString& outcome);

}  // namespace minaton::trip_events
