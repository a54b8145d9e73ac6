/*
 * Tallies, for one pupil, each errand card's trips and whether it was ever done, and ever done at
 * the first try, then sums those outcomes over given cards. Cards given now come first in the
 * cards' order; cards the pupil only shopped by are appended after, in the order their trips
 * appear.
 */
#include "teacher/desk/errand_tally.h"

#include <QStringList>
#include <algorithm>

namespace minaton {

namespace {

// done and doneFirstTry only ever turn on: one trip that met the card is enough, however many
// others failed.
void AddTrip(CardOutcome& outcome, const TripSummary& trip) {
    ++outcome.trips;
    outcome.done = outcome.done || trip.ErrandDone();
    outcome.doneFirstTry = outcome.doneFirstTry || trip.ErrandDoneFirstTry();
}

}  // namespace

std::vector<CardOutcome> PupilsCards(const std::vector<ErrandCard>& cards, const QString& pupilId,
                                     const std::vector<TripSummary>& trips) {
    // Pointers into `trips`, valid only during the call, so both overloads share one tally.
    std::vector<const TripSummary*> theirs;
    theirs.reserve(trips.size());
    for (const TripSummary& trip : trips) theirs.push_back(&trip);
    return PupilsCards(cards, pupilId, theirs);
}

std::vector<CardOutcome> PupilsCards(const std::vector<ErrandCard>& cards, const QString& pupilId,
                                     const std::vector<const TripSummary*>& trips) {
    std::vector<CardOutcome> outcomes;
    for (const ErrandCard& card : cards) {
        // Withdrawn cards and cards not given to this pupil start no outcome.
        if (card.withdrawn || !card.GivenTo(pupilId)) continue;
        outcomes.push_back({card.id, card.name, card.shop, true});
    }
    for (const TripSummary* each : trips) {
        const TripSummary& trip = *each;
        // Trips not made by a card are ignored.
        if (trip.errandCard.isEmpty()) continue;
        auto outcome = std::find_if(outcomes.begin(), outcomes.end(), [&](const CardOutcome& o) {
            return o.card == trip.errandCard;
        });
        // A card not given now is added with given false, named and placed from the trip itself.
        if (outcome == outcomes.end()) {
            outcomes.push_back({trip.errandCard, trip.errandName, trip.shop, false});
            outcome = std::prev(outcomes.end());
        }
        AddTrip(*outcome, trip);
    }
    return outcomes;
}

ErrandCounts Count(const std::vector<CardOutcome>& outcomes) {
    ErrandCounts counts;
    for (const CardOutcome& outcome : outcomes) {
        // Only given cards count, so cards shopped by after withdrawal do not raise the sums.
        if (!outcome.given) continue;
        ++counts.given;
        if (outcome.done) ++counts.done;
        if (outcome.doneFirstTry) ++counts.doneFirstTry;
    }
    return counts;
}

QString OfferedMoney(std::uint16_t offered) {
    // Offers that are not offerable, or that hold every kind, read as all money.
    if (!IsOfferable(offered) || offered == kEveryCoinAndNote) return QStringLiteral("ぜんぶ");
    QStringList money;
    for (int row = 0; row < kMoneyKinds; ++row) {
        // Bit `row` of offered selects kMoney[row]; bits 0 and 2 give the spoken names of kinds 0
        // and 2 joined by ・.
        if ((offered & (1u << row)) != 0) money << QString::fromUtf8(kMoney[row].spoken);
    }
    return money.join(QStringLiteral("・"));
}

}  // namespace minaton
