// The learning record on a real school server: sent in the background, late when the server
// was away, never twice; two computers seen together by the teacher; the pupils' role adds and
// nothing more.
#include "record/server/school_server.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>

#include "record/class_list/class_list.h"
#include "record/files/record_problems.h"
#include "record/practice/errand_cards.h"
#include "record/server/record_sender.h"
#include "record/server/server_copy.h"
#include "record/settings/class_settings.h"
#include "record/store/kept_lists.h"
#include "record/store/record_store.h"
#include "record/store/trip_recorder.h"
#include "record/trips/trip_events.h"
#include "record/trips/trip_record.h"
#include "tests/support/scratch_postgres.h"

namespace minaton {
namespace {

using namespace std::chrono_literals;
namespace events = trip_events;
using testing::ScratchPostgres;

const QString kPupils = QString::fromLatin1(ScratchPostgres::kPupilService);
const QString kTeacher = QString::fromLatin1(ScratchPostgres::kTeacherService);

// A computer of the class: its own data folder, which is the working directory while it runs.
class Computer {
public:
    Computer() : previous_(QDir::currentPath()) {}
    ~Computer() { QDir::setCurrent(previous_); }
    QString Record() const { return dir_.filePath(kRecordFile); }
    QString Path(const QString& name) const { return dir_.filePath(name); }
    void Enter() const { QDir::setCurrent(dir_.path()); }

    // A whole trip as a shop notes it, with a sender beside the recorder.
    void Trip(const QString& pupil, const QString& service, int tries = 2) const {
        Enter();
        RecordSender sender(kRecordFile, service);
        {
            TripRecorder recorder(kRecordFile, QStringLiteral("grocer"), pupil,
                                  QStringLiteral("pc-") + pupil, [&sender] { sender.Wake(); });
            recorder.Note(events::BudgetSet(1000));
            for (int i = 1; i < tries; ++i) {
                recorder.Note(events::Payment({}, 10, 240, events::kNotEnough, 0));
            }
            recorder.Note(events::Payment({}, 1000, 240, events::kChange, 760));
            recorder.Note(events::TripEnded(true, QStringLiteral("終わり")));
            ASSERT_TRUE(recorder.Settle(5s));
        }
        ASSERT_TRUE(sender.WaitUntilSent(15s)) << "not sent";
    }

private:
    QTemporaryDir dir_;
    QString previous_;
};

int Count(const ScratchPostgres& server, const QString& sql) {
    bool ok = false;
    const QString rows = server.Psql(kTeacher, sql, &ok);
    EXPECT_TRUE(ok) << rows.toStdString();
    return rows.toInt();
}

int Unsent(const QString& record) { return RecordStore(record).UnsentCount(); }

class SchoolServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_ = std::make_unique<ScratchPostgres>();
        server_->UseForThisProcess();
    }
    std::unique_ptr<ScratchPostgres> server_;
};

TEST_F(SchoolServerTest, AServerAwayDuringATripGetsItAfterwardsAndAResendAddsNothing) {
    Computer computer;
    computer.Enter();
    server_->Stop();
    {
        RecordSender sender(kRecordFile, kPupils);
        TripRecorder recorder(kRecordFile, QStringLiteral("grocer"), QStringLiteral("hanako"),
                              QStringLiteral("pc1"), [&sender] { sender.Wake(); });
        recorder.Note(events::BudgetSet(1000));
        recorder.Note(events::Payment({}, 10, 240, events::kNotEnough, 0));
        recorder.Note(events::Payment({}, 240, 240, events::kExact, 0));
        ASSERT_TRUE(recorder.Settle(5s)) << "the server being away held the local record";
        EXPECT_FALSE(sender.WaitUntilSent(1s));
        EXPECT_EQ(RecordStore(kRecordFile).Events().size(), 3u);
        EXPECT_EQ(Unsent(kRecordFile), 4);
        EXPECT_FALSE(RecentRecordProblems().isEmpty()) << "the teacher is not told";

        server_->Start();
        recorder.Note(events::TripEnded(true, QStringLiteral("終わり")));
        ASSERT_TRUE(recorder.Settle(5s));
        ASSERT_TRUE(sender.WaitUntilSent(20s)) << "nothing sent after the server came back";
    }
    EXPECT_EQ(Count(*server_, QStringLiteral("SELECT count(*) FROM trips")), 1);
    EXPECT_EQ(Count(*server_, QStringLiteral("SELECT count(*) FROM events")), 4);
    EXPECT_EQ(Unsent(kRecordFile), 0);

    // The note of what was sent is lost (a power cut after the server took it): all of it goes
    // again, and the server keeps one of each.
    {
        QSqlDatabase local =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("lost"));
        local.setDatabaseName(kRecordFile);
        ASSERT_TRUE(local.open());
        QSqlQuery(local).exec(QStringLiteral("INSERT INTO outbox SELECT id, id FROM trips"));
        QSqlQuery(local).exec(QStringLiteral("INSERT INTO outbox SELECT id, trip_id FROM events"));
        local.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("lost"));
    ASSERT_EQ(Unsent(kRecordFile), 5);
    {
        RecordSender again(kRecordFile, kPupils);
        ASSERT_TRUE(again.WaitUntilSent(15s));
    }
    EXPECT_EQ(Unsent(kRecordFile), 0);
    EXPECT_EQ(Count(*server_, QStringLiteral("SELECT count(*) FROM trips")), 1);
    EXPECT_EQ(Count(*server_, QStringLiteral("SELECT count(*) FROM events")), 4);
    EXPECT_EQ(Count(*server_, QStringLiteral("SELECT count(*) FROM events WHERE kind = 'payment' "
                                             "AND detail->>'outcome' = 'exact'")),
              1);
}

// A program holds its sender until its first window is drawn: nothing goes before Begin(), and
// a program ended before that still sends its trip on the way out, as it would have.
TEST_F(SchoolServerTest, AHeldSenderSendsFromBeginOnAndStillSendsWhenStoppedBeforeIt) {
    Computer computer;
    computer.Enter();
    const auto trip = [](RecordSender& sender) {
        TripRecorder recorder(kRecordFile, QStringLiteral("grocer"), QStringLiteral("hanako"),
                              QStringLiteral("pc1"), [&sender] { sender.Wake(); });
        recorder.Note(events::BudgetSet(1000));
        recorder.Note(events::TripEnded(true, QStringLiteral("終わり")));
        return recorder.Settle(5s);
    };
    const QString trips = QStringLiteral("SELECT count(*) FROM trips");
    {
        RecordSender held(kRecordFile, kPupils, true);
        ASSERT_TRUE(trip(held));
        EXPECT_FALSE(held.WaitUntilSent(1500ms)) << "a held sender sent";
        EXPECT_EQ(Count(*server_, trips), 0);
        held.Begin();
        EXPECT_TRUE(held.WaitUntilSent(15s));
        EXPECT_EQ(Count(*server_, trips), 1);
    }
    {
        RecordSender neverBegun(kRecordFile, kPupils, true);
        ASSERT_TRUE(trip(neverBegun));
        EXPECT_TRUE(neverBegun.Stop(15s)) << "the last round did not end";
    }
    EXPECT_EQ(Count(*server_, trips), 2);
    EXPECT_EQ(Unsent(kRecordFile), 0);
}

// Rows that no server takes (an id that is no UUID, a NUL in a name, an errand check without its
// lines, a trip from the server's future, an event of a refused trip) are set aside, said once a
// trip, and never hold up the rows after them, in this round or the next.
TEST_F(SchoolServerTest, ARowTheServerRefusesIsSetAsideAndTheRestGoOn) {
    Computer computer;
    computer.Enter();
    const QDateTime now = QDateTime::currentDateTime().addSecs(-60);
    const auto trip = [&](const QString& id, const QString& pupil) {
        return TripStart{id, pupil, QStringLiteral("pc1"), QStringLiteral("grocer"), now};
    };
    const auto event = [&](const QString& tripId, int sequence, const TripEvent& what) {
        return EventRow{QUuid::createUuid().toString(QUuid::WithoutBraces),
                        tripId,
                        sequence,
                        now,
                        what.kind,
                        what.detail};
    };
    const QString good = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString withNul = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString notUuid = QStringLiteral("trip-1");
    // Within the two days this computer allows for clocks, but started after the server's now:
    // refused by the server alone.
    TripStart ahead = trip(QUuid::createUuid().toString(QUuid::WithoutBraces), "さぶろう");
    ahead.started = QDateTime::currentDateTime().addDays(1);
    TripEvent badCheck = events::TripEnded(true, QStringLiteral("終わり"));
    badCheck.kind = events::kErrandChecked;  // no card, no lines
    {
        RecordStore local(kRecordFile);
        // Written as an older program or a hand would, past this program's own checks.
        local.AddAll(
            std::vector<TripStart>{
                trip(notUuid, QStringLiteral("はなこ")),
                trip(withNul, QStringLiteral("たろ") + QChar(u'\0') + QStringLiteral("う")),
                trip(good, QStringLiteral("じろう")), ahead},
            std::vector<EventRow>{event(notUuid, 1, events::BudgetSet(500)),
                                  event(withNul, 1, events::BudgetSet(500)),
                                  event(good, 1, events::BudgetSet(500)), event(good, 2, badCheck),
                                  event(good, 3, events::TripEnded(true, QStringLiteral("終わり"))),
                                  event(ahead.id, 1, events::BudgetSet(500))});
        ASSERT_EQ(local.UnsentCount(), 10);
    }
    {
        RecordSender sender(kRecordFile, kPupils);
        ASSERT_TRUE(sender.WaitUntilSent(15s)) << "one bad row held up the rest";
    }
    EXPECT_EQ(Count(*server_, QStringLiteral("SELECT count(*) FROM trips")), 1);
    EXPECT_EQ(Count(*server_,
                    QStringLiteral("SELECT count(*) FROM events WHERE trip_id = '%1'").arg(good)),
              2);
    RecordStore local(kRecordFile);
    EXPECT_EQ(local.UnsentCount(), 0);
    for (const QString& id : {notUuid, withNul, ahead.id})
        EXPECT_TRUE(local.IsSetAside(id)) << id.toStdString();
    EXPECT_EQ(RecentRecordProblems().size(), 4) << RecentRecordProblems().join('\n').toStdString();

    // A late event of a refused trip follows it aside unsaid; the good trip's go on.
    local.AddAll({}, std::vector<EventRow>{
                         event(notUuid, 2, events::TripEnded(true, QStringLiteral("終わり"))),
                         event(good, 4, events::BudgetSet(700))});
    SchoolServer server(kPupils);
    EXPECT_EQ(SendUnsent(local, server), 2) << "the trip goes with its new event";
    EXPECT_EQ(local.UnsentCount(), 0);
    EXPECT_EQ(RecentRecordProblems().size(), 4) << "said again";
    EXPECT_EQ(Count(*server_, QStringLiteral("SELECT count(*) FROM events")), 3);
}

TEST_F(SchoolServerTest, TheTeacherSeesTwoComputersAndThePupilsRoleCannotReadOrDelete) {
    Computer first, second, teacher;
    first.Trip(QStringLiteral("はなこ"), kPupils);
    second.Trip(QStringLiteral("たろう"), kPupils, 3);

    bool ok = true;
    const QString refused =
        server_->Psql(kPupils, QStringLiteral("SELECT count(*) FROM trips"), &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(refused.contains(QStringLiteral("permission denied"))) << refused.toStdString();
    ok = true;
    server_->Psql(kPupils, QStringLiteral("SELECT count(*) FROM events"), &ok);
    EXPECT_FALSE(ok);
    ok = true;
    server_->Psql(kPupils, QStringLiteral("DELETE FROM trips"), &ok);
    EXPECT_FALSE(ok);
    EXPECT_THROW(SchoolServer(kPupils).Trips(), RecordFailure);

    // The teacher's program, on a third computer, set to read with the teacher's role.
    teacher.Enter();
    ClassSettings settings;
    settings.server = kPupils;
    settings.teacherServer = kTeacher;
    ASSERT_TRUE(SaveClassSettings(settings));
    const auto exportCsv = [&](const QString& file) {
        QProcess program;
        program.setProcessEnvironment(server_->ClientEnvironment());
        program.setWorkingDirectory(teacher.Path(QString()));
        program.start(QStringLiteral(MINATON_TEACHER_PROGRAM),
                      {QStringLiteral("--export-csv"), teacher.Path(file)});
        EXPECT_TRUE(program.waitForFinished(30000));
        return program.exitCode();
    };
    ASSERT_EQ(exportCsv(QStringLiteral("class.csv")), 0);
    QFile csv(teacher.Path(QStringLiteral("class.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(csv.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("\"はなこ\",\"pc-はなこ\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("\"たろう\",\"pc-たろう\"")));
    EXPECT_EQ(text.count(QStringLiteral("足りませんでした")), 3);

    // The teacher's window reads what was added since it last looked, the same trips.
    {
        SchoolServer reading(kTeacher);
        ReadMark mark;
        std::vector<QString> pupils;
        int events = 0;
        reading.ReadSince(mark, {[&](const TripStart& trip) { pupils.push_back(trip.pupil); },
                                 [&](const EventRow&) { ++events; }});
        EXPECT_EQ(pupils.size(), 2u);
        EXPECT_EQ(events, 9);
        reading.ReadSince(mark, {[&](const TripStart&) { ADD_FAILURE() << "read twice"; },
                                 [&](const EventRow&) { ADD_FAILURE() << "read twice"; }});
        EXPECT_EQ(mark.trips, 2);
    }

    // Set as a pupil's computer (sending only, as the README's fourth step says), it reads this
    // computer's own record, which the pupils' login may do, rather than being refused the
    // server's.
    settings.teacherServer.clear();
    ASSERT_TRUE(SaveClassSettings(settings));
    EXPECT_EQ(exportCsv(QStringLiteral("here.csv")), 0);
    QFile here(teacher.Path(QStringLiteral("here.csv")));
    ASSERT_TRUE(here.open(QIODevice::ReadOnly));
    EXPECT_FALSE(QString::fromUtf8(here.readAll()).contains(QStringLiteral("はなこ")));

    // Deleting a pupil: only the teacher's role may, and the other pupil stays.
    EXPECT_THROW(SchoolServer(kPupils).DeletePupil(QStringLiteral("はなこ")), RecordFailure);
    EXPECT_EQ(SchoolServer(kTeacher).DeletePupil(QStringLiteral("はなこ")), 1);
    EXPECT_EQ(Count(*server_, QStringLiteral("SELECT count(*) FROM trips")), 1);
    EXPECT_EQ(Count(*server_, QStringLiteral("SELECT count(*) FROM events e JOIN trips t ON "
                                             "t.id = e.trip_id WHERE t.pupil = 'たろう'")),
              Count(*server_, QStringLiteral("SELECT count(*) FROM events")));
}

TEST_F(SchoolServerTest, TripsAreReadAPageAtATimeInTheOrderAskedEachWithItsEvents) {
    // More than a page of trips, begun in the reverse of the order they were sent in.
    std::vector<QString> sent;
    const QDateTime start = QDateTime::currentDateTime().addDays(-1);
    {
        SchoolServer pupils(kPupils);
        for (int i = 0; i < 520; ++i) {
            UnsentTrip trip{
                {QUuid::createUuid().toString(QUuid::WithoutBraces), QStringLiteral("はなこ"),
                 QStringLiteral("pc1"), QStringLiteral("grocer"), start.addSecs(-60 * i)},
                {}};
            for (int sequence : {1, 2}) {
                const TripEvent budget = events::BudgetSet(i * 10 + sequence);
                trip.events.push_back({QUuid::createUuid().toString(QUuid::WithoutBraces),
                                       trip.start.id, sequence, start.addSecs(sequence - 60 * i),
                                       budget.kind, budget.detail});
            }
            pupils.Add(trip, QDateTime::currentDateTime());
            sent.push_back(trip.start.id);
        }
    }
    SchoolServer teacher(kTeacher);
    std::vector<QString> byStart = teacher.TripIds();
    ASSERT_EQ(byStart.size(), sent.size());
    EXPECT_EQ(byStart.front(), sent.back());
    EXPECT_EQ(byStart.back(), sent.front());
    EXPECT_EQ(teacher.TripIds(start.addSecs(-60 * 10 - 30).toUTC()),
              std::vector<QString>(byStart.end() - 11, byStart.end()));

    std::vector<QString> asked(byStart.rbegin(), byStart.rend());
    asked.insert(asked.begin() + 10, QStringLiteral("not-a-uuid\",\"}"));
    const std::vector<TripRecord> found = teacher.TripsWithEvents(asked);
    ASSERT_EQ(found.size(), sent.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].start.id, sent[i]) << i;
        ASSERT_EQ(found[i].events.size(), 2u) << i;
        EXPECT_EQ(found[i].events[0].sequence, 1);
        EXPECT_EQ(found[i].events[1].detail.value(QStringLiteral("budget")).toInt(),
                  static_cast<int>(i) * 10 + 2);
    }
}

// The teacher's reading names the last rows it saw as the server stamps them, to the
// microsecond: rows that came in one transaction, more than a page of them, are each read once,
// and the next reading, minutes after they came, reads nothing again; a transaction begun before
// a reading and committed after it is still read by the next.
TEST_F(SchoolServerTest, EachRowIsReadOnceAndALateCommitByTheNextReading) {
    constexpr int kEvents = 2100;  // more than a page
    // At .4 and .6 of a millisecond: read to the millisecond, the first would go back to its page
    // again and again, and the second would end a page past rows not yet read.
    std::vector<QString> bulk;
    for (const auto& [secondsAgo, micro] : {std::pair{300, "400"}, std::pair{299, "600"}}) {
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QString at = QDateTime::currentDateTimeUtc()
                               .addSecs(-secondsAgo)
                               .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) +
                           QString::fromLatin1(micro) + QStringLiteral("+00");
        bool ok = false;
        const QString out = server_->Psql(
            QString::fromLatin1(ScratchPostgres::kOwnerService),
            QStringLiteral(
                "INSERT INTO trips (id, pupil, computer, shop, started_at, sent_at, received_at) "
                "VALUES ('%1', 'まとめて', 'pc-bulk', 'grocer', '%2', '%2', '%2'); "
                "INSERT INTO events (id, trip_id, sequence, at, kind, detail, sent_at, "
                "received_at) SELECT gen_random_uuid(), '%1', n, '%2', 'budget-set', "
                "jsonb_build_object('budget', n), '%2', '%2' FROM generate_series(1, %3) n")
                .arg(id, at)
                .arg(kEvents),
            &ok);
        ASSERT_TRUE(ok) << out.toStdString();
        bulk.push_back(id);
    }

    SchoolServer teacher(kTeacher);
    ReadMark mark;
    std::set<QString> seen;
    std::map<QString, int> eventsOf;
    const RowSink counting{[](const TripStart&) {},
                           [&](const EventRow& event) {
                               // A reading that goes back over its own rows would never end.
                               if (!seen.insert(event.id).second) {
                                   throw std::runtime_error("an event read twice");
                               }
                               ++eventsOf[event.tripId];
                           }};
    ASSERT_NO_THROW(teacher.ReadSince(mark, counting));
    for (const QString& trip : bulk) EXPECT_EQ(eventsOf[trip], kEvents);
    const RowSink nothing{[](const TripStart&) { ADD_FAILURE() << "a trip read again"; },
                          [](const EventRow&) { ADD_FAILURE() << "an event read again"; }};
    teacher.ReadSince(mark, nothing);
    EXPECT_TRUE(mark.lately.empty()) << mark.lately.size() << " rows are read again at each look";

    // A pupils' computer begins its transaction before a reading and commits after it, behind a
    // trip that came and was committed in between.
    const QString late = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString between = QUuid::createUuid().toString(QUuid::WithoutBraces);
    std::vector<QString> trips;
    const RowSink tripsOnly{[&](const TripStart& trip) { trips.push_back(trip.id); },
                            [](const EventRow&) {}};
    const QString connection = QStringLiteral("late-commit");
    {
        QSqlDatabase pupils = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        pupils.setConnectOptions(QStringLiteral("service=") + kPupils);
        ASSERT_TRUE(pupils.open()) << pupils.lastError().text().toStdString();
        ASSERT_TRUE(pupils.transaction());
        QSqlQuery insert(pupils);
        ASSERT_TRUE(insert.exec(QStringLiteral("INSERT INTO trips (id, pupil, computer, shop, "
                                               "started_at, sent_at) VALUES ('%1', 'おそい', "
                                               "'pc-late', 'grocer', now(), now())")
                                    .arg(late)))
            << insert.lastError().text().toStdString();
        SchoolServer(kPupils).Add({{between, QStringLiteral("あいだ"), QStringLiteral("pc-2"),
                                    QStringLiteral("grocer"), QDateTime::currentDateTime()},
                                   {}},
                                  QDateTime::currentDateTime());
        teacher.ReadSince(mark, tripsOnly);
        EXPECT_EQ(trips, std::vector<QString>{between});
        ASSERT_TRUE(pupils.commit());
    }
    QSqlDatabase::removeDatabase(connection);
    trips.clear();
    teacher.ReadSince(mark, tripsOnly);
    EXPECT_EQ(trips, std::vector<QString>{late});
    EXPECT_EQ(mark.trips, 4);
}

TEST_F(SchoolServerTest, LateEventsOfATripTheTeacherDeletedHoldUpNoOtherTrip) {
    Computer computer;
    computer.Trip(QStringLiteral("はなこ"), kPupils);
    SchoolServer(kTeacher).DeletePupil(QStringLiteral("はなこ"));
    // The same trip goes on after the deletion (a power cut kept its end back), and a new trip
    // follows.
    computer.Enter();
    const QString tripId = RecordStore(kRecordFile).Trips().front().id;
    RecordStore(kRecordFile)
        .AddEvent({QStringLiteral("a0000000-0000-4000-8000-000000000001"),
                   tripId,
                   99,
                   QDateTime::currentDateTime(),
                   events::kTripEnded,
                   {}});
    computer.Trip(QStringLiteral("たろう"), kPupils);
    EXPECT_EQ(Unsent(computer.Record()), 0);
    EXPECT_EQ(Count(*server_, QStringLiteral("SELECT count(*) FROM trips")), 1);
    EXPECT_EQ(Count(*server_, QStringLiteral("SELECT count(*) FROM trips WHERE pupil = 'たろう'")),
              1);
}

// The teacher deletes a pupil while another computer still holds that pupil's trips unsent:
// the pupil does not come back, and every computer's own copy goes too; a trip after the
// deletion is kept as any other.
TEST_F(SchoolServerTest, ADeletedPupilStaysDeletedOnEveryComputer) {
    Computer sentBefore, holdingUnsent;
    sentBefore.Trip(QStringLiteral("はなこ"), kPupils);
    holdingUnsent.Enter();
    {
        TripRecorder recorder(kRecordFile, QStringLiteral("diner"), QStringLiteral("はなこ"),
                              QStringLiteral("pc-2"));
        recorder.Note(events::BudgetSet(500));
    }
    ASSERT_EQ(Unsent(holdingUnsent.Record()), 2);
    EXPECT_EQ(SchoolServer(kTeacher).DeletePupil(QStringLiteral("はなこ")), 1);

    for (const Computer* computer : {&sentBefore, &holdingUnsent}) {
        computer->Enter();
        RecordSender sender(kRecordFile, kPupils);
        ASSERT_TRUE(sender.WaitUntilSent(15s));
        EXPECT_TRUE(RecordStore(kRecordFile).Trips().empty()) << "the local copy stayed";
        EXPECT_EQ(Unsent(kRecordFile), 0);
    }
    EXPECT_EQ(Count(*server_, QStringLiteral("SELECT count(*) FROM trips")), 0);

    // A trip of the pupil's after the deletion is an ordinary trip.
    holdingUnsent.Trip(QStringLiteral("はなこ"), kPupils);
    EXPECT_EQ(Count(*server_, QStringLiteral("SELECT count(*) FROM trips")), 1);
    EXPECT_EQ(RecordStore(holdingUnsent.Record()).Trips().size(), 1u);
}

// A computer whose clock is off sends its trip as it happens: the teacher sees it at the time
// the server knows, still going on, on today's date.
TEST_F(SchoolServerTest, AComputerClockOffIsReadByTheServersClock) {
    Computer teacher;
    teacher.Enter();
    ClassSettings settings;
    settings.server = kPupils;
    settings.teacherServer = kTeacher;
    ASSERT_TRUE(SaveClassSettings(settings));
    const std::pair<const char*, qint64> clocks[] = {{"three hours slow", -3 * 3600},
                                                     {"a day ahead", 24 * 3600}};
    for (const auto& [name, offset] : clocks) {
        SCOPED_TRACE(name);
        const QDateTime wrongNow = QDateTime::currentDateTime().addSecs(offset);
        UnsentTrip trip{
            {QUuid::createUuid().toString(QUuid::WithoutBraces), QString::fromLatin1(name),
             QStringLiteral("pc-clock"), QStringLiteral("grocer"), wrongNow.addSecs(-60)},
            {}};
        trip.events.push_back({QUuid::createUuid().toString(QUuid::WithoutBraces), trip.start.id, 1,
                               wrongNow, events::kBudgetSet, events::BudgetSet(800).detail});
        SchoolServer(kPupils).Add(trip, wrongNow);
    }
    QProcess program;
    program.setProcessEnvironment(server_->ClientEnvironment());
    program.setWorkingDirectory(teacher.Path(QString()));
    program.start(QStringLiteral(MINATON_TEACHER_PROGRAM),
                  {QStringLiteral("--export-csv"), teacher.Path(QStringLiteral("class.csv"))});
    ASSERT_TRUE(program.waitForFinished(30000));
    ASSERT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    QFile csv(teacher.Path(QStringLiteral("class.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(QStringLiteral("\r\n"));
    int seen = 0;
    for (const QString& line : lines) {
        if (!line.contains(QStringLiteral("pc-clock"))) continue;
        ++seen;
        const QStringList fields = line.split(QStringLiteral("\",\""));
        ASSERT_GE(fields.size(), 7) << line.toStdString();
        const QDateTime started =
            QDateTime::fromString(fields[5], QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        EXPECT_LT(std::abs(started.secsTo(QDateTime::currentDateTime())), 5 * 60)
            << line.toStdString();
        EXPECT_EQ(fields[6], QStringLiteral("買い物中")) << line.toStdString();
    }
    EXPECT_EQ(seen, 2);
}

}  // namespace
}  // namespace minaton

namespace minaton {
namespace {

// The teacher keeps the class list on the server; a second computer of the class shows it, and
// keeps it for when the server is away; the pupils' role reads it and cannot change it.
TEST_F(SchoolServerTest, EveryComputerShowsTheTeachersClassListAndTripsKeepThePupilsId) {
    const std::vector<ClassPupil> list = {
        {QStringLiteral("s-001"), QStringLiteral("山田 太郎"), QStringLiteral("やまだ たろう"),
         QStringLiteral("dog"), QByteArray("\x89PNG\r\n", 6), 0, false},
        {QStringLiteral("s-002"),
         QStringLiteral("鈴木 花子"),
         QStringLiteral("すずき はなこ"),
         QStringLiteral("cat"),
         {},
         1,
         false},
        {QStringLiteral("s-003"),
         QStringLiteral("田中 次郎"),
         QString(),
         QStringLiteral("bus"),
         {},
         2,
         true},
    };
    SchoolServer(kTeacher).SaveClassPupils(list);

    Computer second;
    second.Enter();
    const std::optional<std::vector<ClassPupil>> shown = KeepServerCopy(kPupils, kRecordFile);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(*shown, (std::vector<ClassPupil>{list[0], list[1]})) << "the retired pupil shown";
    server_->Stop();
    EXPECT_FALSE(KeepServerCopy(kPupils, kRecordFile).has_value());
    EXPECT_EQ(ClassListHere(kRecordFile), *shown) << "not kept for the server's absence";
    server_->Start();

    ClassPupil forged = list[1];
    forged.name = QStringLiteral("にせもの");
    EXPECT_THROW(SchoolServer(kPupils).SaveClassPupils({forged}), RecordRefused);
    ClassPupil bad = list[1];
    bad.mark = QStringLiteral("Dog; DROP");
    EXPECT_THROW(SchoolServer(kTeacher).SaveClassPupils({bad}), RecordRefused);
    EXPECT_EQ(SchoolServer(kTeacher).ClassPupils(), list);

    {
        RecordSender sender(kRecordFile, kPupils);
        TripRecorder recorder(kRecordFile, QStringLiteral("grocer"),
                              PupilOnTrip(list[1].name, list[1].id), QStringLiteral("pc2"),
                              [&sender] { sender.Wake(); });
        recorder.Note(events::BudgetSet(500));
        ASSERT_TRUE(recorder.Settle(5s));
        ASSERT_TRUE(sender.WaitUntilSent(15s));
    }
    const std::vector<TripStart> trips = SchoolServer(kTeacher).Trips();
    ASSERT_EQ(trips.size(), 1u);
    EXPECT_EQ(trips[0].pupilId, QStringLiteral("s-002"));
    EXPECT_EQ(trips[0].pupil, QStringLiteral("鈴木 花子"));
}

// What the teacher's program knows of the school's roster goes with the list, all or none, and
// is no computer's to read.
TEST_F(SchoolServerTest, TheRosterKnownToTheTeacherIsKeptWithTheListAndOnlyTheTeacherReadsIt) {
    const RosterMemory roster{
        QStringLiteral("class-7"), QStringLiteral("2年3組"), {QStringLiteral("s-001")}};
    const ClassPupil pupil{QStringLiteral("s-001"),
                           QStringLiteral("山田 太郎"),
                           QStringLiteral("やまだ たろう"),
                           QStringLiteral("dog"),
                           {},
                           0,
                           false};
    SchoolServer teacher(kTeacher);
    teacher.SaveClassPupils({pupil}, roster);
    EXPECT_EQ(SchoolServer(kTeacher).Roster(), roster);
    EXPECT_EQ(SchoolServer(kTeacher).ClassPupils(), std::vector<ClassPupil>{pupil});

    // A pupil the server refuses keeps the roster as it was.
    ClassPupil bad = pupil;
    bad.mark = QStringLiteral("Dog; DROP");
    EXPECT_THROW(teacher.SaveClassPupils({bad}, RosterMemory{QStringLiteral("other"), {}, {}}),
                 RecordRefused);
    EXPECT_EQ(SchoolServer(kTeacher).Roster(), roster);

    bool ok = true;
    server_->Psql(kPupils, QStringLiteral("SELECT count(*) FROM teacher_notes"), &ok);
    EXPECT_FALSE(ok) << "a pupils' computer read the teacher's notes";
    EXPECT_THROW(SchoolServer(kPupils).Roster(), RecordFailure);
}

// The teacher's cards and levels reach every computer with the class list and wait there for
// the shops; the pupils' role reads them and changes nothing; a trip by a card is taken whole.
TEST_F(SchoolServerTest, EveryComputerKeepsTheTeachersCardsAndLevelsAndSendsTripsByThem) {
    const ErrandCard card{.id = QStringLiteral("card-1"),
                          .name = QStringLiteral("おやつ"),
                          .shop = QStringLiteral("grocer"),
                          .lines = {{QStringLiteral("【マンゴー】"), 2}},
                          .budget = 500,
                          .pupils = {QStringLiteral("s-001")}};
    const std::vector<RegisterLevel> levels = {{QString(""), (1u << 4) | (1u << 6)},
                                               {QStringLiteral("s-001"), 0}};
    SchoolServer teacher(kTeacher);
    teacher.SaveClassPupils({{QStringLiteral("s-001"),
                              QStringLiteral("山田 太郎"),
                              QString(""),
                              QStringLiteral("dog"),
                              {},
                              0,
                              false}});
    teacher.SaveErrandCards({card});
    teacher.SaveRegisterLevels(levels);
    EXPECT_EQ(teacher.ErrandCards(), std::vector<ErrandCard>{card});

    ErrandCard forged = card;
    forged.budget = 1;
    EXPECT_THROW(SchoolServer(kPupils).SaveErrandCards({forged}), RecordRefused);
    EXPECT_THROW(SchoolServer(kPupils).SaveRegisterLevels({{QString(""), 1}}), RecordRefused);
    ErrandCard empty = card;
    empty.lines.clear();
    EXPECT_THROW(teacher.SaveErrandCards({empty}), RecordRefused) << "a card without items";
    EXPECT_THROW(teacher.SaveRegisterLevels({{QString(""), 0}}), RecordRefused)
        << "a class offered nothing";

    Computer second;
    second.Enter();
    ASSERT_TRUE(KeepServerCopy(kPupils, kRecordFile).has_value());
    const PupilOnTrip pupil(QStringLiteral("山田 太郎"), QStringLiteral("s-001"));
    const auto any = [](const ErrandCard&) { return true; };
    server_->Stop();
    const ShopPractice practice = PracticeIn(kRecordFile, QStringLiteral("grocer"), pupil, any);
    server_->Start();
    ASSERT_TRUE(practice.card.has_value()) << "the card was not kept on the computer";
    EXPECT_EQ(*practice.card, card);
    EXPECT_EQ(practice.offered, (1u << 4) | (1u << 6)) << "the pupil follows the class";

    {
        RecordSender sender(kRecordFile, kPupils);
        TripRecorder recorder(kRecordFile, QStringLiteral("grocer"), pupil, QStringLiteral("pc2"),
                              [&sender] { sender.Wake(); });
        recorder.Note(events::ErrandShown(card));
        recorder.Note(events::BudgetSet(500));
        recorder.Note(events::Payment({}, 400, 400, events::kExact, 0));
        recorder.Note(
            events::ErrandChecked(card, MatchCart(card, {{QStringLiteral("【マンゴー】"), 2}})));
        ASSERT_TRUE(recorder.Settle(5s));
        ASSERT_TRUE(sender.WaitUntilSent(15s)) << "the server refused a trip by a card";
    }
    EXPECT_EQ(
        Count(*server_, QStringLiteral("SELECT count(*) FROM events WHERE kind LIKE 'errand-%'")),
        2);
    EXPECT_FALSE(PracticeIn(kRecordFile, QStringLiteral("grocer"), pupil, any).card.has_value())
        << "a card done comes back";
}

}  // namespace
}  // namespace minaton
