#include "teacher/desk/pupil_week.h"

#include <gtest/gtest.h>

namespace minaton {
namespace {

// A trip of `pupilId` (empty: recorded by name only, as before the class list) at `started`,
// paid right on its `tries`th payment when `tries` > 0.
TripSummary Trip(const QString& pupilId, const QString& recordedAs, const QDateTime& started,
                 int tries = 0) {
    TripSummary trip;
    trip.pupilId = pupilId;
    trip.recordedPupil = recordedAs;
    trip.started = started;
    for (int i = 1; i <= tries; ++i) trip.payments.push_back(i);
    if (tries > 0) {
        trip.paidWith = QStringLiteral("exact");
        trip.paidAt = tries;
    }
    return trip;
}

// The week's bounds are local midnights, whichever way a trip's time is kept.
TEST(PupilWeek, TheWeekRunsFromMondaysMidnightToSundaysEndForEveryPupilAtOnce) {
    const QDate thursday(2026, 12, 10);
    const QDateTime monday(QDate(2026, 12, 7), QTime(0, 0));
    const std::vector<ClassPupil> pupils{
        {.id = QStringLiteral("p-1"), .name = QStringLiteral("山田 太郎")},
        {.id = QStringLiteral("p-2"), .name = QStringLiteral("鈴木 花子")},
        {.id = QStringLiteral("p-3"), .name = QStringLiteral("鈴木 花子")},  // the same name
        {.id = QStringLiteral("p-4"), .name = QStringLiteral("高橋 一郎")},
    };
    const std::vector<TripSummary> trips{
        Trip(QStringLiteral("p-1"), {}, monday.addMSecs(-1), 1),          // Sunday before
        Trip(QStringLiteral("p-1"), {}, monday.toUTC(), 3),               // Monday 0:00
        Trip(QStringLiteral("p-1"), {}, monday.addDays(7).addMSecs(-1)),  // Sunday's end
        Trip(QStringLiteral("p-1"), {}, monday.addDays(7).toUTC(), 1),    // next Monday
        // By name only: both pupils of that name, never one of another name.
        Trip({}, QStringLiteral("鈴木 花子"), monday.addDays(2), 2),
        // A trip under an id on no list: no one's.
        Trip(QStringLiteral("p-9"), QStringLiteral("高橋 一郎"), monday.addDays(1), 1),
    };
    const std::vector<PupilWeek> weeks = WeeksOf(pupils, trips, thursday);
    ASSERT_EQ(weeks.size(), 4u);
    EXPECT_EQ(weeks[0].trips, 2);
    EXPECT_EQ(weeks[0].payments, 1);
    EXPECT_EQ(weeks[0].tries, 3);
    EXPECT_EQ(weeks[0].last, monday.addDays(7));
    for (std::size_t i : {1u, 2u}) {
        EXPECT_EQ(weeks[i].trips, 1) << i;
        EXPECT_EQ(weeks[i].tries, 2) << i;
        EXPECT_EQ(weeks[i].last, monday.addDays(2)) << i;
    }
    EXPECT_EQ(weeks[3].trips, 0);
    EXPECT_FALSE(weeks[3].last.isValid());
}

}  // namespace
}  // namespace minaton
