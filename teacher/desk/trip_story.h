// What a trip says to a teacher: a summary for the lists, a timeline to read aloud, and each
// pupil's progress week by week.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "record/trips/trip_record.h"

namespace minaton {

struct TripSummary {
    QString id;
    QString pupil;          // as the teacher knows them now: the class list's name
    QString recordedPupil;  // the name the trip was recorded under
    QString pupilId;        // in the class list; empty for a pupil known by name only
    QString computer;
    QString shop;      // the program: "grocer"
    QString shopName;  // as the pupils know it: "食品売り場"
    QDateTime started;
    QDateTime lastEvent;  // the start when nothing happened yet
    std::optional<int> budget;
    int paymentTries = 0;
    std::optional<QString> paidWith;  // the outcome of the right payment: "exact" or "change"
    bool ended = false;
    bool complete = false;  // ended with 終わり
    QString endedHow;       // how an incomplete end came: "エラー"
    QString state;          // "終わり", "買い物中", "途中で終わった（エラー）"
    int paidAt = 0;         // the sequence of the right payment
    std::vector<int> payments;  // the sequences of the payment tries
    QString errandCard;         // the id of the teacher's errand card the trip was by, if any
    QString errandName;
    std::optional<bool> errandMatched;  // the cart held against it at the right payment

    // Payment tries up to and including the right one.
    int TriesToPay() const;
    // Bought as the card asked and paid right; and that on the first payment try.
    bool ErrandDone() const { return errandMatched.value_or(false); }
    bool ErrandDoneFirstTry() const { return ErrandDone() && TriesToPay() == 1; }
};

// The whole trip summed up, its state as of now.
TripSummary Summarize(const TripRecord& trip);
// Summed up event by event, as a reader learns of them, in any order.
TripSummary StartSummary(const TripStart& start);
void AddToSummary(TripSummary& summary, const EventRow& event);
// How the trip stands at `now`: a trip silent for long without an end was cut off.
QString StateAt(const TripSummary& summary, const QDateTime& now);

// Whether the trip is the pupil's: by the class list's id, or by name for a trip recorded
// without one (before there was a class list).
bool IsTripOf(const TripSummary& trip, const QString& pupilId, const QString& name);

// IsTripOf for a whole class at once: which of the pupils (each with an id and a name) a trip
// is of, found in one look rather than one comparison per pupil.
class TripOwners {
public:
    template <typename Pupil>
    explicit TripOwners(const std::vector<Pupil>& pupils) {
        for (std::size_t i = 0; i < pupils.size(); ++i) {
            byId_[pupils[i].id].push_back(i);
            byName_[pupils[i].name].push_back(i);
        }
    }
    // The pupils' places in the list given; none for a trip of no one on it.
    const std::vector<std::size_t>& Of(const TripSummary& trip) const;

private:
    QHash<QString, std::vector<std::size_t>> byId_;
    QHash<QString, std::vector<std::size_t>> byName_;
};

// The shop's name for the pupils, from its program name.
QString ShopName(const QString& program);

// One sentence per event, each beginning with its time ("10:02:15 予算を 1000 円にしました。").
QStringList Timeline(const TripRecord& trip);
// The sentence of one event without its time, from the catalogue of kinds
// (record/trips/trip_events.h); a kind this program does not know is said to be unreadable.
QString Sentence(const EventRow& event);

// A week of one pupil's trips, from Monday.
struct WeekProgress {
    QDate monday;
    int trips = 0;
    int payments = 0;       // right payments (exact or with change)
    int tries = 0;          // payment tries it took to get them right
    int exactPayments = 0;  // right payments that were the exact amount
    double TriesPerPayment() const { return payments == 0 ? 0.0 : double(tries) / payments; }
    double ExactShare() const { return payments == 0 ? 0.0 : double(exactPayments) / payments; }
};

// Every week from the one holding `from` to the one holding `to`, also weeks without trips.
std::vector<WeekProgress> WeeklyProgress(const std::vector<TripSummary>& trips, QDate from,
                                         QDate to);
std::vector<WeekProgress> WeeklyProgress(const std::vector<TripRecord>& trips, QDate from,
                                         QDate to);

}  // namespace minaton
