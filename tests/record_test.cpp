// The learning record: what a trip leaves in the database, and that a record which cannot be
// written never holds the pupil.
#include <gtest/gtest.h>

#include <QDir>
#include <chrono>
#include <set>

#include "record/record_store.h"
#include "record/trip_events.h"
#include "record/trip_recorder.h"
#include "tests/support/work_dir.h"

namespace minaton {
namespace {

using namespace std::chrono_literals;
namespace events = trip_events;

// Two recorders write to the same record file at once. Each must get its own trip id, and the ids
// of the 2 trips and 4 events together must be 6 distinct values. The first trip's events must
// come back in the order they were noted.
TEST(TripRecord, KeepsEveryTripsEventsInOrderUnderIdsNoOtherRecordHas) {
    testing::WorkDir dir;
    QString first, second;
    {
        // The recorders live only inside this block, so both are destroyed before RecordStore
        // opens the file to read what they left.
        TripRecorder a(kRecordFile, QStringLiteral("grocer"), QStringLiteral("hanako"),
                       QStringLiteral("pc1"));
        TripRecorder b(kRecordFile, QStringLiteral("diner"), QStringLiteral("taro"),
                       QStringLiteral("pc1"));
        first = a.TripId();
        second = b.TripId();
        a.Note(events::BudgetSet(1000));
        b.Note(events::BudgetRefused(QStringLiteral("abc")));
        a.Note(events::OverBudget(1200, 1000));
        a.Note(events::TripEnded(true, QStringLiteral("終わり")));
    }
    RecordStore store(kRecordFile);
    const std::vector<TripStart> trips = store.Trips();
    ASSERT_EQ(trips.size(), 2u);
    EXPECT_NE(first, second);
    const std::vector<EventRow> rows = store.Events();
    ASSERT_EQ(rows.size(), 4u);
    std::set<QString> ids{first, second};
    std::vector<QString> kindsOfFirst;
    int budgetOfFirst = 0;
    for (const EventRow& row : rows) {
        ids.insert(row.id);
        // Only the first trip's rows are collected, so b's BudgetRefused is left out and three
        // kinds are expected.
        if (row.tripId != first) continue;
        kindsOfFirst.push_back(row.kind);
        if (row.kind == events::kBudgetSet) {
            // An event's detail is read as a keyed map: BudgetSet(1000) should leave 1000 under
            // "budget".
            budgetOfFirst = row.detail.value(QStringLiteral("budget")).toInt();
        }
    }
    // The set starts with the two trip ids and gains each event row's id, so it reaches 6 only if
    // no id repeats anywhere.
    EXPECT_EQ(ids.size(), 6u) << "an id used twice";
    EXPECT_EQ(kindsOfFirst,
              (std::vector<QString>{events::kBudgetSet, events::kOverBudget, events::kTripEnded}));
    // The trip is found by id so the shop, pupil and start time it stored can be checked against
    // what recorder a was given.
    const auto trip =
        std::find_if(trips.begin(), trips.end(), [&](const TripStart& t) { return t.id == first; });
    EXPECT_EQ(trip->pupil, QStringLiteral("hanako"));
    EXPECT_EQ(trip->shop, QStringLiteral("grocer"));
    EXPECT_TRUE(trip->started.isValid());
    EXPECT_EQ(budgetOfFirst, 1000);
}

// Adding the same trip and event twice, under the same ids, must leave one row of each.
TEST(TripRecord, TheSameRecordAddedAgainIsNoSecondRecord) {
    testing::WorkDir dir;
    RecordStore store(kRecordFile);
    const TripStart trip{QStringLiteral("t-1"), QStringLiteral("hanako"), QStringLiteral("pc1"),
                         QStringLiteral("grocer"), QDateTime::currentDateTime()};
    // The fields are in this order: id, trip id, sequence 1, time, kind, and the detail a
    // BudgetSet(500) event carries.
    const EventRow event{
        QStringLiteral("e-1"),        trip.id, 1, QDateTime::currentDateTime(), events::kBudgetSet,
        events::BudgetSet(500).detail};
    for (int i = 0; i < 2; ++i) {
        store.AddTrip(trip);
        store.AddEvent(event);
    }
    EXPECT_EQ(store.Trips().size(), 1u);
    EXPECT_EQ(store.Events().size(), 1u);
}

TEST(TripRecord, ARecordThatCannotBeWrittenNeverHoldsThePupilAndCatchesUpOnceItCan) {
    testing::WorkDir dir;
    // A folder where the database should be: SQLite cannot open it.
    ASSERT_TRUE(QDir().mkpath(kRecordFile + QStringLiteral("/blocked")));
    ::testing::internal::CaptureStderr();
    {
        TripRecorder recorder(kRecordFile, QStringLiteral("grocer"), QStringLiteral("hanako"),
                              QStringLiteral("pc1"));
        const auto before = std::chrono::steady_clock::now();
        for (int i = 0; i < 50; ++i) recorder.Note(events::BudgetRefused(QString::number(i)));
        // Fifty notes in under 50ms shows that Note does not wait on the failing database.
        EXPECT_LT(std::chrono::steady_clock::now() - before, 50ms) << "noting waited";
        // Settle reports whether everything noted was written within the time given. It is false
        // here because the path is still a folder.
        EXPECT_FALSE(recorder.Settle(300ms));

        // The folder goes: what waited is written, in order, with nothing lost.
        ASSERT_TRUE(QDir(kRecordFile).removeRecursively());
        // Removing the whole folder at kRecordFile frees that path, so the waiting events can now
        // be written within 5 seconds.
        EXPECT_TRUE(recorder.Settle(5s));
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    // The failure to write must have been reported on stderr with this prefix.
    EXPECT_NE(said.find("learning record: "), std::string::npos) << said;
    RecordStore store(kRecordFile);
    const std::vector<EventRow> rows = store.Events();
    ASSERT_EQ(rows.size(), 50u);
    // Sequences start at 1 and follow the order of Note calls, so the event noted for i = 0 is
    // sequence 1 and the one for i = 49 is sequence 50.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(rows[i].sequence, i + 1);
}

// A recorder whose record never becomes writable must still let construction, one note and
// destruction finish within 4 seconds.
TEST(TripRecord, EndsPromptlyWhenTheRecordStaysUnwritable) {
    testing::WorkDir dir;
    ASSERT_TRUE(QDir().mkpath(kRecordFile + QStringLiteral("/blocked")));
    ::testing::internal::CaptureStderr();
    const auto before = std::chrono::steady_clock::now();
    {
        TripRecorder recorder(kRecordFile, QStringLiteral("grocer"), QStringLiteral("hanako"),
                              QStringLiteral("pc1"));
        recorder.Note(events::TripEnded(true, QStringLiteral("終わり")));
    }
    ::testing::internal::GetCapturedStderr();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 4s);
}

}  // namespace
}  // namespace minaton
