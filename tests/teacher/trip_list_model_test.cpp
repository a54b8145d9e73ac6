// The teacher's lists of trips: rows kept in step with what the reader finds, filtered by pupil,
// shop and period, the newest first, and a trip left silent turning cut off by the clock.
#include "teacher/desk/trip_list_model.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace minaton {
namespace {

// Every sample trip's start is counted in minutes from this fixed morning, so rows, filters and
// the cut-off never depend on the real clock.
const QDateTime kMorning(QDate(2026, 12, 10), QTime(9, 0));

// The last event is set to the start, so only SetNow decides how long the trip has been silent.
// Every other summary field keeps TripSummary's defaults.
TripSummary Trip(const QString& id, const QString& pupil, const QString& shopName, int minutes) {
    TripSummary trip;
    trip.id = id;
    trip.pupil = pupil;
    trip.shopName = shopName;
    trip.started = kMorning.addSecs(60 * minutes);
    trip.lastEvent = trip.started;
    return trip;
}

// The ids come out in the order the filter shows them, so each expectation checks both which trips
// pass and that the newest comes first.
QStringList Ids(const TripFilter& filter) {
    QStringList ids;
    for (const TripSummary* trip : filter.Shown()) ids << trip->id;
    return ids;
}

// Apply(true, ...) replaces every row. Apply(false, ...) merges by id: "a" is found again and
// changed in place, which is the one dataChanged. "c" is new and arrives as the one rowsInserted.
TEST(TripListModel, ATripFoundAgainChangesItsRowAndANewOneIsAdded) {
    TripListModel model;
    model.Apply(true, {Trip("a", "はなこ", "食品売り場", 0), Trip("b", "たろう", "食品売り場", 5)});
    ASSERT_EQ(model.rowCount(), 2);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    TripSummary paid = Trip("a", "はなこ", "食品売り場", 0);
    paid.paymentTries = 2;
    model.Apply(false, {paid, Trip("c", "じろう", "フードコート", 10)});
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(inserted.count(), 1);
    ASSERT_NE(model.Trip("a"), nullptr);
    EXPECT_EQ(model.Trip("a")->paymentTries, 2);
    // Row 0 is still "a" after the merge, so a trip found again keeps its position. Its tries
    // column shows the new count as text.
    EXPECT_EQ(model.index(0, TripListModel::kTries).data().toString(), QStringLiteral("2"));
    // Everything anew forgets what was there.
    model.Apply(true, {Trip("z", "はなこ", "食品売り場", 0)});
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.Trip("a"), nullptr);
}

TEST(TripListModel, AFilterShowsThePupilsShopsAndDaysChosenTheNewestFirst) {
    TripListModel model;
    model.Apply(
        true,
        {Trip("old", "はなこ", "食品売り場", -24 * 60), Trip("first", "はなこ", "食品売り場", 0),
         Trip("other", "たろう", "食品売り場", 5), Trip("court", "はなこ", "フードコート", 10)});
    TripFilter filter(&model);
    // With nothing chosen, all four show, newest start first: court at +10 minutes, other at +5,
    // first at 0, old a day earlier.
    EXPECT_EQ(Ids(filter), (QStringList{"court", "other", "first", "old"}));
    const QDate day = kMorning.date();
    // An empty shop lets any shop through. A period of one day at both ends drops "old" from the
    // day before, and choosing the pupil drops "other".
    filter.Choose(QStringLiteral("はなこ"), {}, day, day);
    EXPECT_EQ(Ids(filter), (QStringList{"court", "first"}));
    // Widening the period back one day brings in "old". Naming the shop drops the food-court trip.
    filter.Choose(QStringLiteral("はなこ"), QStringLiteral("食品売り場"), day.addDays(-1), day);
    EXPECT_EQ(Ids(filter), (QStringList{"first", "old"}));
    // A trip that arrives later takes its place among them.
    model.Apply(false, {Trip("later", "はなこ", "食品売り場", 30)});
    EXPECT_EQ(Ids(filter), (QStringList{"later", "first", "old"}));
}

TEST(TripListModel, ATripLeftSilentIsCutOffByTheClockAndAnEndedOneStaysEnded) {
    TripListModel model;
    TripSummary ended = Trip("ended", "はなこ", "食品売り場", 0);
    ended.ended = ended.complete = true;
    model.Apply(true, {Trip("going", "たろう", "食品売り場", 0), ended});
    const auto state = [&](int row) {
        return model.index(row, TripListModel::kState).data().toString();
    };
    // One minute after both started, the trip without an end still counts as shopping.
    model.SetNow(kMorning.addSecs(60));
    EXPECT_EQ(state(0), QStringLiteral("買い物中"));
    EXPECT_EQ(state(1), QStringLiteral("終わり"));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Three hours on, the unended trip is cut off, while the ended one ignores the clock. The
    // cut-off lies somewhere between these two times, which the test does not pin down.
    model.SetNow(kMorning.addSecs(3 * 3600));
    EXPECT_EQ(changed.count(), 1) << "the lists are told the states may have changed";
    EXPECT_EQ(state(0), QStringLiteral("途中で終わった（終わりの記録なし）"));
    EXPECT_EQ(state(1), QStringLiteral("終わり"));
}

}  // namespace
}  // namespace minaton
