// How a pupil's errand cards came out, and the sums of the おつかい page.
#include "teacher/desk/errand_tally.h"

#include <gtest/gtest.h>

namespace minaton {
namespace {

ErrandCard Card(const QString& id, std::vector<QString> pupils = {}, bool withdrawn = false) {
    return {.id = id,
            .name = id,
            .shop = QStringLiteral("grocer"),
            .lines = {{"【ハム】", 1}},
            .pupils = std::move(pupils),
            .withdrawn = withdrawn};
}

// A trip by `card`: bought as it asked when `matched`, the right payment after `wrongTries`.
TripSummary ByCard(const QString& card, bool matched, int wrongTries) {
    TripSummary trip;
    trip.errandCard = card;
    trip.errandName = card;
    trip.shop = QStringLiteral("grocer");
    trip.errandMatched = matched;
    for (int i = 1; i <= wrongTries + 1; ++i) trip.payments.push_back(i);
    trip.paidAt = wrongTries + 1;
    trip.paidWith = QStringLiteral("change");
    return trip;
}

TEST(ErrandTally, CardsGivenComeFirstThenCardsNoLongerGivenThatThePupilShoppedBy) {
    const std::vector<ErrandCard> cards = {Card("class"), Card("hers", {"p1"}), Card("his", {"p2"}),
                                           Card("old", {}, true)};
    const std::vector<CardOutcome> outcomes =
        PupilsCards(cards, QStringLiteral("p1"),
                    {ByCard("hers", false, 0), ByCard("hers", true, 1), ByCard("old", true, 0)});
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_EQ(outcomes[0].card, QStringLiteral("class"));
    EXPECT_EQ(outcomes[0].trips, 0);
    EXPECT_EQ(outcomes[1].card, QStringLiteral("hers"));
    EXPECT_EQ(outcomes[1].trips, 2);
    EXPECT_TRUE(outcomes[1].done);
    EXPECT_FALSE(outcomes[1].doneFirstTry) << "done only on the second try";
    EXPECT_EQ(outcomes[2].card, QStringLiteral("old"));
    EXPECT_FALSE(outcomes[2].given);

    // Only cards given now count.
    const ErrandCounts counts = Count(outcomes);
    EXPECT_EQ(counts.given, 2);
    EXPECT_EQ(counts.done, 1);
    EXPECT_EQ(counts.doneFirstTry, 0);
}

// A whole class at once gives each pupil what PupilsCards gives for the trips that are theirs.
TEST(ErrandTally, AClassAtOnceGivesEachPupilTheirOwnTripsOnly) {
    struct Pupil {
        QString id;
        QString name;
    };
    const std::vector<Pupil> pupils{{"p1", "山田"}, {"p2", "鈴木"}, {"p3", "鈴木"}, {"", "高橋"}};
    const std::vector<ErrandCard> cards = {Card("class"), Card("hers", {"p1"})};
    const auto Of = [](TripSummary trip, const QString& id, const QString& recordedAs) {
        trip.pupilId = id;
        trip.recordedPupil = recordedAs;
        return trip;
    };
    const std::vector<TripSummary> trips{
        Of(ByCard("hers", true, 0), "p1", "山田"),
        Of(ByCard("class", false, 2), "p2", "鈴木"),  // by id: p2's, not p3's
        Of(ByCard("class", true, 0), "", "鈴木"),     // by name only: both 鈴木's
        Of(ByCard("class", true, 1), "", "高橋"),     // by name, to a pupil known by name
        Of(ByCard("class", true, 0), "p9", "山田"),   // an id on no list: no one's
    };
    std::vector<const TripSummary*> byCard;
    for (const TripSummary& trip : trips) byCard.push_back(&trip);
    const std::vector<std::vector<CardOutcome>> outcomes = ClassCards(cards, pupils, byCard);
    ASSERT_EQ(outcomes.size(), pupils.size());
    for (std::size_t i = 0; i < pupils.size(); ++i) {
        std::vector<TripSummary> theirs;
        for (const TripSummary& trip : trips) {
            if (IsTripOf(trip, pupils[i].id, pupils[i].name)) theirs.push_back(trip);
        }
        const std::vector<CardOutcome> expected = PupilsCards(cards, pupils[i].id, theirs);
        ASSERT_EQ(outcomes[i].size(), expected.size()) << i;
        for (std::size_t k = 0; k < expected.size(); ++k) {
            EXPECT_EQ(outcomes[i][k].card, expected[k].card) << i;
            EXPECT_EQ(outcomes[i][k].trips, expected[k].trips) << i;
            EXPECT_EQ(outcomes[i][k].done, expected[k].done) << i;
            EXPECT_EQ(outcomes[i][k].doneFirstTry, expected[k].doneFirstTry) << i;
        }
    }
    // What the reference above would miss if IsTripOf itself were wrong.
    EXPECT_EQ(outcomes[1][0].trips, 2) << "鈴木 p2: by id and by name";
    EXPECT_EQ(outcomes[2][0].trips, 1) << "鈴木 p3: by name only";
    EXPECT_EQ(outcomes[0][0].trips, 0) << "山田: the trip under an unknown id is not theirs";
}

TEST(ErrandTally, TheMoneyOfferedIsNamedAsTheRegisterNamesIt) {
    EXPECT_EQ(OfferedMoney(kEveryCoinAndNote), QStringLiteral("ぜんぶ"));
    EXPECT_EQ(OfferedMoney(0), QStringLiteral("ぜんぶ")) << "nothing offered is no level at all";
    EXPECT_EQ(OfferedMoney(0b001010000), QStringLiteral("100円玉・1000円札"));
    EXPECT_EQ(OfferedMoney(0b100000001), QStringLiteral("1円玉・10000円札"));
}

}  // namespace
}  // namespace minaton
