// Records that waited in pending files: each file is taken in whole or set aside whole, and one
// bad file never keeps out the files after it.
#include "record/store/pending_records.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include "record/files/record_problems.h"
#include "record/store/record_store.h"
#include "record/trips/trip_events.h"
#include "tests/support/work_dir.h"

namespace minaton {
namespace {

namespace events = trip_events;

// Without braces, a QUuid is the id form the pending files must hold; "trip-1" is refused for not
// being one.
QString NewId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

QString Now() { return QDateTime::currentDateTime().toString(Qt::ISODateWithMs); }

QJsonObject Trip(const QString& id) {
    return {{"id", id},
            {"pupil", "はなこ"},
            {"computer", "pc1"},
            {"shop", "grocer"},
            {"started", Now()}};
}

QJsonObject Event(const QString& id, const QString& trip, int sequence) {
    return {{"id", id},    {"trip", trip},         {"sequence", sequence},
            {"at", Now()}, {"kind", "budget-set"}, {"detail", QJsonObject{{"budget", 500}}}};
}

// The name is set into learning-record-pending-<name>.json, so file "0" sorts before file "1".
void PutPending(const QString& name, const QJsonArray& trips, const QJsonArray& events) {
    QFile file(QStringLiteral("learning-record-pending-%1.json").arg(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(QJsonObject{{"trips", trips}, {"events", events}}).toJson());
}

// A file that sorts before a good one, holding what no record or server would take.
TEST(PendingRecords, ABadFileIsSetAsideWholeAndTheFilesAfterItAreTakenIn) {
    // Each case writes a bad file "0" and is given the id of the trip already in the record, which
    // only the case for a taken event number uses.
    struct Case {
        const char* name;
        std::function<void(const QString& trip)> put;
    };
    const Case cases[] = {
        {"an event of a trip that is nowhere",
         [](const QString&) { PutPending("0", {}, {Event(NewId(), NewId(), 1)}); }},
        {"a trip without its pupil",
         [](const QString&) {
             QJsonObject trip = Trip(NewId());
             trip.remove("pupil");
             PutPending("0", {trip}, {});
         }},
        {"an id that is no UUID", [](const QString&) { PutPending("0", {Trip("trip-1")}, {}); }},
        {"one id twice",
         [](const QString&) {
             const QString id = NewId();
             PutPending("0", {Trip(id)}, {Event(id, id, 1)});
         }},
        {"one event number twice",
         [](const QString&) {
             const QString id = NewId();
             PutPending("0", {Trip(id)}, {Event(NewId(), id, 1), Event(NewId(), id, 1)});
         }},
        {"a newline in the pupil's name",
         [](const QString&) {
             QJsonObject trip = Trip(NewId());
             trip["pupil"] = "はな\nこ";
             PutPending("0", {trip}, {});
         }},
        {"a sequence given as a fraction",
         [](const QString&) {
             const QString id = NewId();
             QJsonObject event = Event(NewId(), id, 1);
             event["sequence"] = 1.5;
             PutPending("0", {Trip(id)}, {event});
         }},
        {"an event of a kind no program writes",
         [](const QString&) {
             const QString id = NewId();
             QJsonObject event = Event(NewId(), id, 1);
             event["kind"] = "jump";
             PutPending("0", {Trip(id)}, {event});
         }},
        {"an event of a trip in the record whose number is taken",
         [](const QString& trip) { PutPending("0", {}, {Event(NewId(), trip, 1)}); }},
        {"no JSON", [](const QString&) {
             QFile file("learning-record-pending-0.json");
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("{\"trips\": [");
         }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::WorkDir dir;
        RecordStore store(kRecordFile);
        const QString kept = NewId();
        const TripEvent budget = events::BudgetSet(300);
        // The record starts with one trip and its event 1, so a pending event 1 for that trip has
        // a taken number.
        store.AddAll(
            {{{kept, "たろう", "pc1", "grocer", QDateTime::currentDateTime()}}},
            {{{NewId(), kept, 1, QDateTime::currentDateTime(), budget.kind, budget.detail}}});
        c.put(kept);
        const QString waiting = NewId();
        // The good file "1" holds one new trip with events 1 and 2.
        PutPending("1", {Trip(waiting)}, {Event(NewId(), waiting, 1), Event(NewId(), waiting, 2)});

        ::testing::internal::CaptureStderr();
        // Only file "1" is taken in, so the count of files is 1.
        EXPECT_EQ(MergePending(store, kRecordFile), 1);
        ::testing::internal::GetCapturedStderr();

        EXPECT_TRUE(store.KnowsTrip(waiting));
        EXPECT_EQ(store.Trips().size(), 2u);
        // The record holds three events: the kept trip's one and the waiting trip's two, none from
        // the bad file.
        EXPECT_EQ(store.Events().size(), 3u) << "a row of the bad file was taken in";
        // The bad file is kept under the .unreadable suffix, and no file of the pending pattern
        // remains.
        EXPECT_TRUE(QFile::exists("learning-record-pending-0.json.unreadable"));
        EXPECT_EQ(QDir().entryList({"learning-record-pending-*.json"}).size(), 0);
        const QStringList problems = RecentRecordProblems();
        ASSERT_EQ(problems.size(), 1);
        EXPECT_TRUE(problems[0].contains("learning-record-pending-0.json"))
            << problems[0].toStdString();
        // A second merge finds nothing to take in and does not report the set-aside file again.
        EXPECT_EQ(MergePending(store, kRecordFile), 0);
        EXPECT_EQ(RecentRecordProblems().size(), 1) << "said more than once";
    }
}

// A program told to end leaves a large file half-way with nothing of it in the record; the next
// program takes it in whole.
TEST(PendingRecords, AMergeToldToStopLeavesTheFileWholeForTheNext) {
    testing::WorkDir dir;
    QJsonArray trips;
    QJsonArray rows;
    // Fifty trips of forty events each make 2000 events in one file.
    for (int t = 0; t < 50; ++t) {
        const QString id = NewId();
        trips.append(Trip(id));
        for (int e = 1; e <= 40; ++e) rows.append(Event(NewId(), id, e));
    }
    PutPending("big", trips, rows);
    RecordStore store(kRecordFile);
    int asked = 0;
    // The stop check answers true on its first two calls and false from the third. The merge keeps
    // nothing of the file, leaves it in place and counts no file taken in. That the check was
    // asked at least three times shows it is asked more than once while one file is read.
    EXPECT_EQ(MergePending(store, kRecordFile, [&] { return ++asked < 3; }), 0);
    EXPECT_GE(asked, 3);
    EXPECT_TRUE(store.Trips().empty());
    EXPECT_TRUE(QFile::exists("learning-record-pending-big.json"));
    // Without a stop check, the next merge takes in the whole file, all 2000 events.
    EXPECT_EQ(MergePending(store, kRecordFile), 1);
    EXPECT_EQ(store.Events().size(), 2000u);
}

}  // namespace
}  // namespace minaton
