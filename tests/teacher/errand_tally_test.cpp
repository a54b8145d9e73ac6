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

TEST(ErrandTally, TheMoneyOfferedIsNamedAsTheRegisterNamesIt) {
    EXPECT_EQ(OfferedMoney(kEveryCoinAndNote), QStringLiteral("ぜんぶ"));
    EXPECT_EQ(OfferedMoney(0), QStringLiteral("ぜんぶ")) << "nothing offered is no level at all";
    EXPECT_EQ(OfferedMoney(0b001010000), QStringLiteral("100円玉・1000円札"));
    EXPECT_EQ(OfferedMoney(0b100000001), QStringLiteral("1円玉・10000円札"));
}

}  // namespace
}  // namespace minaton
