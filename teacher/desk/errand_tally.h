// How a pupil's errand cards came out: which the teacher gave them, which they bought as the
// card asked, and which on their first payment try.
#pragma once

#include <QString>
#include <vector>

#include "record/practice/errand_cards.h"
#include "teacher/desk/trip_story.h"

namespace minaton {

struct CardOutcome {
    QString card;  // the card's id
    QString name;
    QString shop;        // the program
    bool given = false;  // given now (not withdrawn); else only shopped by before
    int trips = 0;       // trips by the card
    bool done = false;   // bought as the card asked, paid right
    bool doneFirstTry = false;
};

// The cards of the pupil with `pupilId` (empty without a class list) in the list's order, then
// cards no longer given that they shopped by; `trips` are the pupil's own.
std::vector<CardOutcome> PupilsCards(const std::vector<ErrandCard>& cards, const QString& pupilId,
                                     const std::vector<TripSummary>& trips);
// The same over the pupil's trips held elsewhere, as a page holds the whole class's.
std::vector<CardOutcome> PupilsCards(const std::vector<ErrandCard>& cards, const QString& pupilId,
                                     const std::vector<const TripSummary*>& trips);

// Each pupil's cards (each pupil with an id and a name), for a whole class at once: one pass
// over the trips by a card finds each pupil's, as the page sums again at every new event.
template <typename Pupil>
std::vector<std::vector<CardOutcome>> ClassCards(const std::vector<ErrandCard>& cards,
                                                 const std::vector<Pupil>& pupils,
                                                 const std::vector<const TripSummary*>& byCard) {
    const TripOwners owners(pupils);
    std::vector<std::vector<const TripSummary*>> theirs(pupils.size());
    for (const TripSummary* trip : byCard) {
        for (const std::size_t i : owners.Of(*trip)) theirs[i].push_back(trip);
    }
    std::vector<std::vector<CardOutcome>> outcomes;
    outcomes.reserve(pupils.size());
    for (std::size_t i = 0; i < pupils.size(); ++i) {
        outcomes.push_back(PupilsCards(cards, pupils[i].id, theirs[i]));
    }
    return outcomes;
}

struct ErrandCounts {
    int given = 0;
    int done = 0;
    int doneFirstTry = 0;
};

// Sums of cards: a pupil's (over their cards), or a card's (over its pupils).
ErrandCounts Count(const std::vector<CardOutcome>& outcomes);

// "100円玉・1000円札", or 「ぜんぶ」 for every coin and note.
QString OfferedMoney(std::uint16_t offered);

}  // namespace minaton
