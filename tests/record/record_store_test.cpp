// The learning record: what a trip leaves in the database, and that a record which cannot be
// written never holds the pupil.
#include "record/store/record_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>
#include <chrono>
#include <set>

#include "record/files/record_problems.h"
#include "record/store/pending_records.h"
#include "record/store/trip_recorder.h"
#include "record/trips/trip_events.h"
#include "record/trips/trip_record.h"
#include "tests/support/work_dir.h"

namespace minaton {
namespace {

using namespace std::chrono_literals;
namespace events = trip_events;

// Two recorders share one record file and interleave their notes. Each recorder's trip must keep
// its own events in the order they were noted. No id may be shared between any two trips or
// events.
TEST(TripRecord, KeepsEveryTripsEventsInOrderUnderIdsNoOtherRecordHas) {
    testing::WorkDir dir;
    QString first, second;
    {
        // Both recorders are destroyed at the closing brace, before the store is opened. Their
        // notes are therefore expected to be in the file by the time it is read.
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
    // The set starts with the two trip ids, and each of the four event ids is added to it. Six
    // distinct entries mean no event reuses another event's id or either trip's id.
    std::set<QString> ids{first, second};
    std::vector<QString> kindsOfFirst;
    int budgetOfFirst = 0;
    for (const EventRow& row : rows) {
        ids.insert(row.id);
        // Only the first trip's rows are compared: its three kinds in the order noted. The second
        // recorder's refused budget falls between them in time but must not appear in this list.
        if (row.tripId != first) continue;
        kindsOfFirst.push_back(row.kind);
        if (row.kind == events::kBudgetSet) {
            budgetOfFirst = row.detail.value(QStringLiteral("budget")).toInt();
        }
    }
    EXPECT_EQ(ids.size(), 6u) << "an id used twice";
    EXPECT_EQ(kindsOfFirst,
              (std::vector<QString>{events::kBudgetSet, events::kOverBudget, events::kTripEnded}));
    // The trip's start row keeps the shop and pupil passed to its recorder's constructor, and a
    // valid start time.
    const auto trip =
        std::find_if(trips.begin(), trips.end(), [&](const TripStart& t) { return t.id == first; });
    EXPECT_EQ(trip->pupil, QStringLiteral("hanako"));
    EXPECT_EQ(trip->shop, QStringLiteral("grocer"));
    EXPECT_TRUE(trip->started.isValid());
    EXPECT_EQ(budgetOfFirst, 1000);
}

TEST(TripRecord, TripsAreReadAPageAtATimeInTheOrderAskedEachWithItsEvents) {
    testing::WorkDir dir;
    RecordStore store(kRecordFile);
    // More than two pages of trips, begun in the reverse of the order they were added in.
    std::vector<TripStart> trips;
    std::vector<EventRow> events;
    const QDateTime start = QDateTime::currentDateTime().addDays(-1);
    // Trip i starts i seconds before start, so adding order is the reverse of starting order. Trip
    // 0 is the latest and trip 1099 the earliest.
    for (int i = 0; i < 1100; ++i) {
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        trips.push_back({id, QStringLiteral("hanako"), QStringLiteral("pc1"),
                         QStringLiteral("grocer"), start.addSecs(-i)});
        // Each trip's events are added with sequence 2 before sequence 1. Reading them back in
        // sequence order shows the store sorts them rather than keeping the order they were added
        // in. Trip 5's budgets are 51 and 52.
        for (int sequence : {2, 1}) {
            const TripEvent budget = events::BudgetSet(i * 10 + sequence);
            events.push_back({QUuid::createUuid().toString(QUuid::WithoutBraces), id, sequence,
                              start.addSecs(sequence - i), budget.kind, budget.detail});
        }
    }
    store.AddAll(trips, events);

    // With no bound, TripIds lists every trip, earliest start first. byStart.front() is trip 1099
    // and byStart.back() is trip 0.
    const std::vector<QString> byStart = store.TripIds();
    ASSERT_EQ(byStart.size(), trips.size());
    EXPECT_EQ(byStart.front(), trips.back().id);
    EXPECT_EQ(byStart.back(), trips.front().id);
    // The bound is start minus 100 seconds, given in UTC while the trips were stamped in local
    // time. Trips 0 through 100 start at or after it: 101 trips, the last 101 of byStart.
    const std::vector<QString> lately = store.TripIds(start.addSecs(-100).toUTC());
    EXPECT_EQ(lately, std::vector<QString>(byStart.end() - 101, byStart.end()))
        << "the trips begun at a time or later, whatever the offset it is given in";

    // Reversing byStart gives the trips in the order they were added. The unknown id at position
    // 700 must be skipped without shifting the rest, so found[i] still matches trips[i] on both
    // sides of it.
    std::vector<QString> asked(byStart.rbegin(), byStart.rend());
    asked.insert(asked.begin() + 700, QStringLiteral("no such trip"));
    const std::vector<TripRecord> found = store.TripsWithEvents(asked);
    ASSERT_EQ(found.size(), trips.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].start.id, trips[i].id) << i;
        ASSERT_EQ(found[i].events.size(), 2u) << i;
        // events[0] must be sequence 1 and events[1] sequence 2. The budget for trip i and
        // sequence s is i*10+s, so trip 3's second event holds 32.
        for (int sequence : {1, 2}) {
            const EventRow& event = found[i].events[static_cast<std::size_t>(sequence - 1)];
            EXPECT_EQ(event.sequence, sequence);
            EXPECT_EQ(event.detail.value(QStringLiteral("budget")).toInt(),
                      static_cast<int>(i) * 10 + sequence);
        }
    }
}

// The same trip id and event id are added twice. One row of each afterwards means repeats are
// absorbed, neither duplicated nor rejected in a way that throws.
TEST(TripRecord, TheSameRecordAddedAgainIsNoSecondRecord) {
    testing::WorkDir dir;
    RecordStore store(kRecordFile);
    const TripStart trip{QStringLiteral("t-1"), QStringLiteral("hanako"), QStringLiteral("pc1"),
                         QStringLiteral("grocer"), QDateTime::currentDateTime()};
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
        // Fifty notes on an unwritable record must all return within 50ms. The events are held
        // back rather than written while the caller waits.
        for (int i = 0; i < 50; ++i) recorder.Note(events::BudgetRefused(QString::number(i)));
        EXPECT_LT(std::chrono::steady_clock::now() - before, 50ms) << "noting waited";
        // Settle reports false when notes are still unwritten once the wait it is given has
        // passed.
        EXPECT_FALSE(recorder.Settle(300ms));

        // The folder goes: what waited is written, in order, with nothing lost.
        ASSERT_TRUE(QDir(kRecordFile).removeRecursively());
        // With the folder gone, the held notes are written within 5s. Nothing noted earlier is
        // dropped while the record was blocked.
        EXPECT_TRUE(recorder.Settle(5s));
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    // The failure to write is expected on stderr under the "learning record: " prefix, captured
    // since before the recorder was made.
    EXPECT_NE(said.find("learning record: "), std::string::npos) << said;
    RecordStore store(kRecordFile);
    const std::vector<EventRow> rows = store.Events();
    ASSERT_EQ(rows.size(), 50u);
    // The rows come back in sequence order, and the i-th note has sequence i+1. A gap or a repeat
    // here would mean a held note was lost or written twice.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(rows[i].sequence, i + 1);
}

// A shop holds its recorder until its first window is drawn: nothing touches the record before
// Begin(), and a trip ended before it is still written whole on the way out.
TEST(TripRecord, AHeldRecorderWritesFromBeginOnAndAtItsEndIfNeverBegun) {
    testing::WorkDir dir;
    {
        // The trailing true makes the recorder held; the {} argument is left at its default. While
        // held, a note is kept but not written, so Settle fails and the record file is not even
        // created.
        TripRecorder recorder(kRecordFile, QStringLiteral("grocer"), QStringLiteral("hanako"),
                              QStringLiteral("pc1"), {}, true);
        recorder.Note(events::BudgetSet(1000));
        EXPECT_FALSE(recorder.Settle(300ms));
        EXPECT_FALSE(QFile::exists(kRecordFile)) << "the record was opened while held";
        // Begin releases the hold, and the one kept note then reaches the record within Settle's
        // 5s.
        recorder.Begin();
        EXPECT_TRUE(recorder.Settle(5s));
        EXPECT_EQ(RecordStore(kRecordFile).Events().size(), 1u);
    }
    {
        // This recorder is never begun. Finish with kPatienceAtTheEnd must still write both its
        // notes into the record itself, and within 500ms.
        TripRecorder neverBegun(kRecordFile, QStringLiteral("grocer"), QStringLiteral("taro"),
                                QStringLiteral("pc1"), {}, true);
        neverBegun.Note(events::BudgetSet(500));
        neverBegun.Note(events::TripEnded(true, QStringLiteral("終わり")));
        const auto before = std::chrono::steady_clock::now();
        neverBegun.Finish(TripRecorder::kPatienceAtTheEnd);
        EXPECT_LT(std::chrono::steady_clock::now() - before, 500ms) << "the end waited";
    }
    RecordStore store(kRecordFile);
    // Three rows: the first recorder's one event plus the never-begun recorder's two. A pending
    // file would leave only one.
    EXPECT_EQ(store.Events().size(), 3u) << "the end was not written to the record itself";
}

TEST(TripRecord, EndsPromptlyWhenTheRecordStaysUnwritable) {
    testing::WorkDir dir;
    ASSERT_TRUE(QDir().mkpath(kRecordFile + QStringLiteral("/blocked")));
    ::testing::internal::CaptureStderr();
    const auto before = std::chrono::steady_clock::now();
    {
        // The record stays a folder throughout. Construction, one note and destruction together
        // must take under 4s, so the recorder's end gives up rather than waiting indefinitely for
        // a record it cannot open.
        TripRecorder recorder(kRecordFile, QStringLiteral("grocer"), QStringLiteral("hanako"),
                              QStringLiteral("pc1"));
        recorder.Note(events::TripEnded(true, QStringLiteral("終わり")));
    }
    ::testing::internal::GetCapturedStderr();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 4s);
}

// Runs `sql` on the record through a connection of the test's own, kept open until `done`.
class OtherProgram {
public:
    // Every instance uses the same connection name, kName, so only one should be alive at a time.
    explicit OtherProgram(const QString& sql) {
        database_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
        database_.setDatabaseName(kRecordFile);
        EXPECT_TRUE(database_.open());
        QSqlQuery query(database_);
        // The sql runs once, here. A statement such as BEGIN EXCLUSIVE leaves a transaction and
        // its lock open for as long as the object lives.
        EXPECT_TRUE(query.exec(sql)) << query.lastError().text().toStdString();
    }
    ~OtherProgram() {
        // COMMIT ends any transaction the constructor's sql opened, releasing its lock. When none
        // is open the statement just fails, and its result is ignored.
        QSqlQuery(database_).exec(QStringLiteral("COMMIT"));
        database_.close();
        // The handle is dropped before removeDatabase, because Qt will not cleanly remove a
        // connection that a QSqlDatabase object still refers to.
        database_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(kName);
    }
    QSqlDatabase& Database() { return database_; }

private:
    static inline const QString kName = QStringLiteral("other-program");
    QSqlDatabase database_;
};

// Lists files in the current directory that match the pending-file pattern. Tests count them to
// see whether a trip's records were kept aside instead of written to the record.
QStringList PendingFiles() {
    return QDir().entryList({QStringLiteral("learning-record-pending-*.json")}, QDir::Files);
}

// A fresh store is opened on each call, so the kinds reflect what is on disk at that moment, in
// the order Events returns them.
std::vector<QString> KindsOf(const QString& tripId) {
    std::vector<QString> kinds;
    for (const EventRow& row : RecordStore(kRecordFile).Events()) {
        if (row.tripId == tripId) kinds.push_back(row.kind);
    }
    return kinds;
}

TEST(TripRecord, ARecordOfTheFirstVersionIsBroughtUpToDateWithWhatWasUnsentKept) {
    testing::WorkDir dir;
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(MINATON_FIXTURES "/learning-record-v1.sqlite"), kRecordFile));
    // The copy may keep the fixture's read-only permissions. Owner read and write are set so the
    // store can bring the file up to date.
    QFile::setPermissions(kRecordFile, QFile::ReadOwner | QFile::WriteOwner);
    {
        RecordStore store(kRecordFile);
        EXPECT_EQ(store.Trips().size(), 2u);
        EXPECT_EQ(store.Events().size(), 6u);
        // The fixture's first trip was sent with its first two events; the rest was not.
        EXPECT_EQ(store.UnsentCount(), 5);
        // Unsent groups the unsent rows by trip: the first trip's two remaining events and the
        // second trip's events, across two trips, four events in all.
        const std::vector<UnsentTrip> unsent = store.Unsent(10);
        ASSERT_EQ(unsent.size(), 2u);
        std::size_t events = 0;
        for (const UnsentTrip& trip : unsent) events += trip.events.size();
        EXPECT_EQ(events, 4u);
    }
    // Opened again, nothing changes; a new trip goes on top.
    {
        TripRecorder recorder(kRecordFile, QStringLiteral("grocer"), QStringLiteral("hanako"),
                              QStringLiteral("pc1"));
        recorder.Note(events::BudgetSet(500));
    }
    OtherProgram look(QStringLiteral("PRAGMA user_version"));
    QSqlQuery query(look.Database());
    ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA user_version")) && query.next());
    EXPECT_EQ(query.value(0).toInt(), kRecordSchemaVersion);
    ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA journal_mode")) && query.next());
    EXPECT_EQ(query.value(0).toString(), QStringLiteral("wal"));
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT count(*) FROM outbox")) && query.next());
    // Seven outbox rows: the fixture's five unsent plus the new trip and its one event.
    EXPECT_EQ(query.value(0).toInt(), 7);
}

// The version a record says it is may be wrong: its tables are what counts. A record whose
// tables can be made ours is brought up to date with its trips and what was sent kept; one
// whose tables are another's is damaged, and never crashes a program.
TEST(TripRecord, ARecordIsJudgedByItsTablesWhateverVersionItSays) {
    // Each statement in change runs through its own OtherProgram. unsent is the UnsentCount
    // expected after reopening, and -1 marks a record that must be rejected as damaged.
    struct Case {
        const char* name;
        std::vector<const char*> change;
        int unsent;  // -1: damaged
    };
    const Case cases[] = {
        {"a negative version", {"PRAGMA user_version = -1"}, 0},
        {"the least version there is", {"PRAGMA user_version = -2147483648"}, 0},
        {"restored from a dump, which keeps no version", {"PRAGMA user_version = 0"}, 0},
        {"of this version, marked as an older one", {"PRAGMA user_version = 2"}, 0},
        {"of the first version, without its note of what was sent",
         {"DROP TABLE outbox", "PRAGMA user_version = 1"},
         2},
        {"a table of another program under one of its names",
         {"DROP TABLE outbox", "CREATE TABLE outbox (message TEXT)", "PRAGMA user_version = 1"},
         -1},
        {"another program's table, with the version of this one",
         {"DROP TABLE notes", "CREATE TABLE notes (a, b, c)"},
         -1},
    };
    // Each case starts from a fresh record holding one trip and one event, both marked sent, so a
    // record kept whole has 0 unsent. Dropping outbox forgets what was sent, so both rows count
    // again, giving 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::WorkDir dir;
        {
            RecordStore store(kRecordFile);
            const QString trip = QUuid::createUuid().toString(QUuid::WithoutBraces);
            const QString event = QUuid::createUuid().toString(QUuid::WithoutBraces);
            const TripEvent budget = events::BudgetSet(500);
            store.AddAll(
                {{{trip, "hanako", "pc1", "grocer", QDateTime::currentDateTime()}}},
                {{{event, trip, 1, QDateTime::currentDateTime(), budget.kind, budget.detail}}});
            store.MarkSent({trip, event});
        }
        // Each temporary OtherProgram is destroyed at the end of its statement, which commits and
        // closes before the next statement or store opens.
        for (const char* sql : c.change) OtherProgram(QString::fromLatin1(sql));
        if (c.unsent < 0) {
            // Opening a store directly throws DamagedRecord. A recorder instead moves the file
            // aside under the damaged name pattern and starts a new record holding only its own
            // trip.
            EXPECT_THROW(RecordStore{kRecordFile}, DamagedRecord);
            // A shop's trip moves it aside and starts a new record.
            ::testing::internal::CaptureStderr();
            {
                TripRecorder recorder(kRecordFile, QStringLiteral("grocer"), QStringLiteral("taro"),
                                      QStringLiteral("pc1"));
                recorder.Note(events::BudgetSet(700));
                EXPECT_TRUE(recorder.Settle(5s));
            }
            ::testing::internal::GetCapturedStderr();
            EXPECT_EQ(RecordStore(kRecordFile).Trips().size(), 1u);
            EXPECT_EQ(QDir().entryList({QStringLiteral("learning-record-damaged-*.sqlite")}).size(),
                      1);
            continue;
        }
        {
            RecordStore store(kRecordFile);
            EXPECT_EQ(store.Trips().size(), 1u);
            EXPECT_EQ(store.Events().size(), 1u);
            EXPECT_EQ(store.UnsentCount(), c.unsent);
        }
        OtherProgram look(QStringLiteral("PRAGMA user_version"));
        QSqlQuery query(look.Database());
        ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA user_version")) && query.next());
        // After opening, the version is rewritten to kRecordSchemaVersion whatever the record
        // claimed, including the least int value, 0 and an older number.
        EXPECT_EQ(query.value(0).toInt(), kRecordSchemaVersion);
    }
}

TEST(TripRecord, ARecordOfANewerVersionIsLeftAsItIs) {
    testing::WorkDir dir;
    { RecordStore made(kRecordFile); }
    { OtherProgram newer(QStringLiteral("PRAGMA user_version = 99")); }
    // A version above this program's own is refused with RecordFailure rather than brought down to
    // this schema or rebuilt.
    EXPECT_THROW(RecordStore{kRecordFile}, RecordFailure);
}

// Whatever stands at the record's names, nothing is opened through it: the trip's records wait
// in a pending file, and the program ends promptly.
TEST(TripRecord, LinksPipesAndFoldersAmongTheRecordsFilesAreNeverOpened) {
    // make puts the hazard in place before the recorder starts. reported is a part of the message
    // expected on stderr.
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* reported;
    };
    // The outside database lies in the temp folder, outside the work folder. The process id in its
    // name keeps separate test runs apart.
    const QString outside = QDir::temp().filePath(
        QStringLiteral("outside-%1.sqlite").arg(QCoreApplication::applicationPid()));
    const Case cases[] = {
        {"the record a link to a database elsewhere",
         [&] {
             { RecordStore elsewhere(outside); }
             // The store creates a real database at outside first, so the link leads somewhere
             // writable. A trip written through the link would show up there.
             QFile::link(outside, kRecordFile);
         },
         "is a link"},
        {"a pipe for the journal",
         [] { mkfifo((kRecordFile + QStringLiteral("-journal")).toUtf8().constData(), 0644); },
         "not a regular file"},
        {"a pipe for the WAL",
         [] { mkfifo((kRecordFile + QStringLiteral("-wal")).toUtf8().constData(), 0644); },
         "not a regular file"},
        {"a link for the shared memory",
         [] { QFile::link(QStringLiteral("/dev/zero"), kRecordFile + QStringLiteral("-shm")); },
         "is a link"},
        {"a folder for the record", [] { QDir().mkpath(kRecordFile + QStringLiteral("/x")); },
         "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::WorkDir dir;
        // outside is removed at the start of every case. Only the first case recreates it, and
        // later cases inspect it only if it exists.
        QFile::remove(outside);
        c.make();
        ::testing::internal::CaptureStderr();
        const auto before = std::chrono::steady_clock::now();
        {
            TripRecorder recorder(kRecordFile, QStringLiteral("grocer"), QStringLiteral("hanako"),
                                  QStringLiteral("pc1"));
            recorder.Note(events::BudgetSet(1000));
            recorder.Note(events::TripEnded(true, QStringLiteral("終わり")));
        }
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
        EXPECT_NE(said.find(c.reported), std::string::npos) << said;
        // Exactly one pending file per case: the trip's two notes are kept together rather than
        // lost or split.
        EXPECT_EQ(PendingFiles().size(), 1u) << "the trip was not kept";
        if (QFile::exists(outside)) {
            EXPECT_TRUE(RecordStore(outside).Trips().empty()) << "written through the link";
        }
    }
    // Removed here because the work folder's cleanup does not reach the temp folder.
    QFile::remove(outside);
}

// Another program holds the record (BEGIN EXCLUSIVE) as the trip ends: the end waits in a pending
// file, and the next program takes it in, once.
TEST(TripRecord, AnEndTheLockedRecordCouldNotTakeWaitsForTheNextProgram) {
    testing::WorkDir dir;
    QString tripId;
    {
        TripRecorder recorder(kRecordFile, QStringLiteral("grocer"), QStringLiteral("hanako"),
                              QStringLiteral("pc1"));
        tripId = recorder.TripId();
        recorder.Note(events::BudgetSet(1000));
        // Settle puts the first note in the record before the lock is taken. It is therefore the
        // only kind the record holds afterwards.
        ASSERT_TRUE(recorder.Settle(5s));
        // The exclusive lock lasts until holder is destroyed at the block's end, which is after
        // Finish has returned.
        OtherProgram holder(QStringLiteral("BEGIN EXCLUSIVE"));
        recorder.Note(events::Payment({}, 240, 240, events::kExact, 0));
        recorder.Note(events::TripEnded(true, QStringLiteral("終わり")));
        const auto before = std::chrono::steady_clock::now();
        ::testing::internal::CaptureStderr();
        // Finish gives up within kPatienceAtTheEnd while the lock is held. The two later notes go
        // to one pending file, and the call returns in under 1.5s.
        recorder.Finish(TripRecorder::kPatienceAtTheEnd);
        ::testing::internal::GetCapturedStderr();
        EXPECT_LT(std::chrono::steady_clock::now() - before, 1500ms);
        ASSERT_EQ(PendingFiles().size(), 1u);
    }
    EXPECT_EQ(KindsOf(tripId), (std::vector<QString>{events::kBudgetSet}));
    {
        RecordStore next(kRecordFile);
        // MergePending returns the count of pending files taken in. It is 1, then 0, because a
        // merged file is removed and cannot be merged twice.
        EXPECT_EQ(MergePending(next, kRecordFile), 1);
        EXPECT_EQ(MergePending(next, kRecordFile), 0);
    }
    EXPECT_TRUE(PendingFiles().isEmpty());
    EXPECT_EQ(KindsOf(tripId),
              (std::vector<QString>{events::kBudgetSet, events::kPayment, events::kTripEnded}));
    // Four unsent rows: the trip, its budget, the payment and the end. Nothing was marked sent,
    // and merged rows are queued like any written directly.
    EXPECT_EQ(RecordStore(kRecordFile).UnsentCount(), 4) << "merged rows are to be sent";
}

TEST(TripRecord, ADamagedRecordIsMovedAsideAndANewOneStarted) {
    testing::WorkDir dir;
    {
        TripRecorder first(kRecordFile, QStringLiteral("grocer"), QStringLiteral("hanako"),
                           QStringLiteral("pc1"));
        // Three hundred notes of 200 characters make the file well over eight 4096-byte pages,
        // which the size check below relies on.
        for (int i = 0; i < 300; ++i) first.Note(events::BudgetRefused(QString(200, 'x')));
    }
    // On a slow disk the trip's end waited in a pending file: all of it goes in before the damage.
    {
        RecordStore store(kRecordFile);
        // Any pending file left by the recorder's end is merged now, so everything is in the
        // record before it is damaged.
        MergePending(store, kRecordFile);
    }
    // Found sound by the first program of the day, which the others of the day take as it is.
    EXPECT_EQ(RecordStore(kRecordFile).Note(QStringLiteral("checked-on")),
              QDate::currentDate().toString(Qt::ISODate));
    { OtherProgram nextDay(QStringLiteral("UPDATE notes SET value = '2000-01-01'")); }
    // The whole log into the file, or the damage below would be read past from the log: a
    // checkpoint that finds the record busy does part of it and says so, and is asked again.
    bool checkpointed = false;
    // Setting checked-on back in the line above makes the next opening check the record again
    // instead of trusting today's check. A TRUNCATE checkpoint's first result column is 0 unless
    // it was blocked. Up to 100 tries, 50ms apart, allow about five seconds.
    for (int attempt = 0; attempt < 100 && !checkpointed; ++attempt) {
        OtherProgram checkpoint(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        QSqlQuery busy(checkpoint.Database());
        checkpointed = busy.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")) &&
                       busy.next() && busy.value(0).toInt() == 0;
        if (!checkpointed) QThread::msleep(50);
    }
    ASSERT_TRUE(checkpointed) << "the record stayed busy";
    // Overnight, a page in the middle of the file overwritten.
    {
        QFile file(kRecordFile);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // More than eight pages means the page overwritten at offset 4*4096 lies inside the data,
        // not at the file's end.
        ASSERT_GT(file.size(), 8 * 4096);
        file.seek(4 * 4096);
        file.write(QByteArray(4096, '\x5a'));
    }
    ::testing::internal::CaptureStderr();
    QString second;
    {
        // Opening the damaged record moves it aside under the damaged name pattern. The new record
        // starts holding only this recorder's trip.
        TripRecorder recorder(kRecordFile, QStringLiteral("diner"), QStringLiteral("taro"),
                              QStringLiteral("pc1"));
        second = recorder.TripId();
        recorder.Note(events::BudgetSet(700));
        EXPECT_TRUE(recorder.Settle(5s));
    }
    ::testing::internal::GetCapturedStderr();
    const QStringList aside =
        QDir().entryList({QStringLiteral("learning-record-damaged-*.sqlite")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1) << "the damaged record was not kept aside";
    const std::vector<TripStart> trips = RecordStore(kRecordFile).Trips();
    ASSERT_EQ(trips.size(), 1u);
    EXPECT_EQ(trips.front().id, second);
    // The recent problems must name the file set aside, so the move is reported and not silent.
    EXPECT_TRUE(RecentRecordProblems().join('\n').contains(aside.front()))
        << "the teacher is not told";
}

// The problems file is only ever read from its end, and replaced whole rather than cut in place.
TEST(RecordProblems, AHugeFileIsReadFromItsEndAndALinkedOneIsReplacedNotCut) {
    testing::WorkDir dir;
    // A gigabyte, sparse: read whole it would take a gigabyte of memory.
    {
        QFile huge(kProblemsFile);
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        // Resizing to 1GiB writes no data, so the file is sparse wherever the filesystem supports
        // it. Only the bytes written near the end hold text.
        ASSERT_TRUE(huge.resize(1024LL * 1024 * 1024));
        huge.seek(huge.size() - 40);
        huge.write("\n2026-01-01 00:00:00 the last problem\n");
    }
    // Only the tail is read, so the line written near the end comes back as the first recent
    // problem without the gigabyte being loaded.
    EXPECT_EQ(RecentRecordProblems().value(0),
              QStringLiteral("2026-01-01 00:00:00 the last problem"));
    ReportRecordProblem(QStringLiteral("one more"));
    // Reporting one more problem leaves the file under 64KiB. The report rewrites a bounded tail
    // rather than appending to the whole gigabyte.
    EXPECT_LT(QFileInfo(kProblemsFile).size(), 64 * 1024);
    EXPECT_TRUE(RecentRecordProblems().last().endsWith(QStringLiteral("one more")));

    // A second name for a file of someone else's, and a link to one: that file stays whole.
    for (const bool hard : {true, false}) {
        SCOPED_TRACE(hard ? "hard link" : "symbolic link");
        QFile::remove(kProblemsFile);
        const QString outside = QDir::current().filePath(QStringLiteral("outside.txt"));
        // 140000 bytes is more than the 64KiB a report keeps. Cutting the file in place through
        // the link would therefore shrink the outside file, which the comparison below would
        // catch.
        const QByteArray bytes(140000, 'o');
        {
            QFile file(outside);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        if (hard) {
            // A hard link is a second name for the same file, so writing through either name
            // changes both. The report must replace the name, not write into it.
            ASSERT_EQ(::link(outside.toUtf8().constData(), kProblemsFile.toUtf8().constData()), 0);
        } else {
            ASSERT_TRUE(QFile::link(outside, kProblemsFile));
        }
        ::testing::internal::CaptureStderr();
        ReportRecordProblem(QStringLiteral("through a link"));
        ::testing::internal::GetCapturedStderr();
        QFile file(outside);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes);
        // After the report, kProblemsFile is a file of its own rather than a link, and it holds
        // the new line.
        EXPECT_FALSE(QFileInfo(kProblemsFile).isSymLink());
        EXPECT_TRUE(RecentRecordProblems().last().endsWith(QStringLiteral("through a link")));
        QFile::remove(outside);
    }
}

}  // namespace
}  // namespace minaton
