// The teacher's window reads the record on a thread of its own: the whole record once, then
// only what was added, and afresh when trips went away.
#include "teacher/desk/record_reader.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <QUuid>
#include <set>

#include "record/store/record_store.h"
#include "record/trips/trip_events.h"
#include "tests/support/work_dir.h"

namespace minaton {
namespace {

// A new random id is returned so the test can find this trip among the reader's news.
QString AddTrip(RecordStore& record, const QString& pupil) {
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    record.AddTrip({id, pupil, QStringLiteral("pc-1"), QStringLiteral("grocer"),
                    QDateTime::currentDateTime()});
    return id;
}

void AddBudget(RecordStore& record, const QString& trip, int sequence, int budget) {
    const TripEvent set = trip_events::BudgetSet(budget);
    // The budget event is stored under the given trip and sequence, stamped with the current time.
    record.AddEvent({QUuid::createUuid().toString(QUuid::WithoutBraces), trip, sequence,
                     QDateTime::currentDateTime(), set.kind, set.detail});
}

TEST(RecordReader, BringsTheWholeRecordThenOnlyWhatWasAddedAndAfreshWhenTripsGo) {
    testing::WorkDir dir;
    QString hanako, taro;
    {
        // The store object is destroyed at the end of this block, before the reader is created.
        RecordStore record(kRecordFile);
        hanako = AddTrip(record, QStringLiteral("はなこ"));
        taro = AddTrip(record, QStringLiteral("たろう"));
    }
    std::vector<RecordNews> told;
    // Every piece of news the reader hands over is kept in order for the checks below.
    RecordReader reader(ClassSettings{}, [&](const RecordNews& news) { told.push_back(news); });
    const auto everything = [&] {
        return std::find_if(told.begin(), told.end(),
                            [](const RecordNews& news) { return news.everything; });
    };
    // The first looks bring every trip.
    const auto seen = [&] {
        std::set<QString> ids;
        for (const RecordNews& news : told) {
            for (const TripSummary& trip : news.trips) ids.insert(trip.id);
        }
        return ids;
    };
    // qWaitFor runs the event loop until the condition holds or 5 seconds pass, letting the
    // reader's news arrive.
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen() == std::set<QString>{hanako, taro}; }, 5000));

    // A new event: that trip alone, summed up afresh.
    told.clear();
    {
        RecordStore record(kRecordFile);
        AddBudget(record, hanako, 1, 700);
    }
    // After the new event only hanako's trip comes back, not marked as everything, with the new
    // budget of 700 summed in.
    reader.LookAgain();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !told.empty(); }, 5000));
    ASSERT_EQ(told.front().trips.size(), 1u);
    EXPECT_FALSE(told.front().everything);
    EXPECT_EQ(told.front().trips.front().id, hanako);
    EXPECT_EQ(told.front().trips.front().budget, 700);

    // Nothing new, nothing told.
    told.clear();
    reader.LookAgain();
    // A fixed wait is needed here, since there is nothing to wait for when no news is expected.
    QTest::qWait(300);
    EXPECT_TRUE(told.empty());

    // A pupil's trips deleted: everything again, without them.
    RecordStore(kRecordFile).DeletePupil(QStringLiteral("はなこ"));
    reader.LookAgain();
    ASSERT_TRUE(QTest::qWaitFor([&] { return everything() != told.end(); }, 5000));
    ASSERT_EQ(everything()->trips.size(), 1u);
    EXPECT_EQ(everything()->trips.front().id, taro);
}

TEST(RecordReader, RunsWorkOnItsOwnThreadAndHandsTheResultBackOnTheWindows) {
    testing::WorkDir dir;
    RecordReader reader(ClassSettings{}, [](const RecordNews&) {});
    QThread* workedOn = nullptr;
    QThread* doneOn = nullptr;
    // The work gets the reader's record and runs off the window's thread; its result, 42, is
    // handed to the second callback.
    reader.Ask<int>(
        [&](TeacherRecord&) {
            workedOn = QThread::currentThread();
            return 42;
        },
        [&](int result) {
            EXPECT_EQ(result, 42);
            doneOn = QThread::currentThread();
        });
    // Waiting spins the main event loop, so the result callback delivered there can run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return doneOn != nullptr; }, 5000));
    EXPECT_NE(workedOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(doneOn, QCoreApplication::instance()->thread());
}

}  // namespace
}  // namespace minaton
