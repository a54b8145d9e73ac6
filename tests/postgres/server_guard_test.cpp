// The school server keeps its own record sound, whoever holds a login: rows out of range or
// forged, floods, a computer's login writing as another computer, a deleted pupil's trips that
// arrive late, a database of the first version brought up to date, and times on the server's
// clock. Rows go in through the statements the pupils' computers send.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/scratch_postgres.h"

namespace minaton {
namespace {

using testing::ScratchPostgres;

// The three service names come from ScratchPostgres, and Sender and Psql connect through them, so
// the service passed decides whether a statement runs as the pupils' shared login, a teacher or
// the owner.
const QString kPupils = QString::fromLatin1(ScratchPostgres::kPupilService);
const QString kTeacher = QString::fromLatin1(ScratchPostgres::kTeacherService);
const QString kOwner = QString::fromLatin1(ScratchPostgres::kOwnerService);

// Sender binds the six values by position; ON CONFLICT DO NOTHING turns a row that collides with
// an existing key into a skipped row instead of an error, which is what lets a trip be sent twice
// without a refusal.
const QString kAddTrip = QStringLiteral(
    "INSERT INTO trips (id, pupil, computer, shop, started_at, sent_at) "
    "VALUES (?::uuid, ?, ?, ?, ?::timestamptz, ?::timestamptz) ON CONFLICT DO NOTHING");
// The detail is cast to jsonb inside the statement, so its shape is judged by the server; sent_at
// may be bound as NULL for senders that do not report it.
const QString kAddEvent = QStringLiteral(
    "INSERT INTO events (id, trip_id, sequence, at, kind, detail, sent_at) "
    "VALUES (?::uuid, ?::uuid, ?, ?::timestamptz, ?, ?::jsonb, ?::timestamptz) "
    "ON CONFLICT DO NOTHING");
// The SQLSTATE PostgreSQL uses for a failed CHECK constraint; every out-of-range or forged row
// below is expected to fail with this code.
const std::string kCheckViolation = "23514";
// The SQLSTATE for insufficient privilege, which PostgreSQL also raises when a row security policy
// rejects an inserted row.
const std::string kRowSecurity = "42501";

// The schema as the first version made it, with no rows.
const QString kVersionOne = QStringLiteral(R"(
CREATE TABLE IF NOT EXISTS trips (
    id uuid PRIMARY KEY,
    pupil text NOT NULL,
    computer text NOT NULL,
    shop text NOT NULL,
    started_at timestamptz NOT NULL
);
CREATE TABLE IF NOT EXISTS events (
    id uuid PRIMARY KEY,
    trip_id uuid NOT NULL REFERENCES trips (id) ON DELETE CASCADE,
    sequence integer NOT NULL,
    at timestamptz NOT NULL,
    kind text NOT NULL,
    detail jsonb NOT NULL,
    UNIQUE (trip_id, sequence)
);
CREATE INDEX IF NOT EXISTS trips_by_pupil ON trips (pupil, started_at);
DO $$
BEGIN
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'minaton_pupils') THEN
        CREATE ROLE minaton_pupils NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'minaton_teachers') THEN
        CREATE ROLE minaton_teachers NOLOGIN;
    END IF;
END
$$;
REVOKE ALL ON trips, events FROM PUBLIC;
GRANT USAGE ON SCHEMA public TO minaton_pupils, minaton_teachers;
GRANT INSERT ON trips, events TO minaton_pupils;
GRANT SELECT, DELETE ON trips, events TO minaton_teachers;
)");

// Everything the schema made in a database, one line each, sorted: two databases with the same
// lines have the same tables, columns, rights, policies, triggers and functions.
const QString kSchemaLines = QStringLiteral(R"(
SELECT string_agg(line, E'\n' ORDER BY line) FROM (
    SELECT format('column %s.%s %s %s %s %s', c.relname, a.attname,
                  format_type(a.atttypid, a.atttypmod), a.attnotnull,
                  pg_get_expr(d.adbin, d.adrelid), a.attacl) AS line
    FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid
        LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum
    WHERE c.relnamespace = 'public'::regnamespace AND a.attnum > 0 AND NOT a.attisdropped
    UNION ALL
    SELECT format('relation %s %s %s %s %s', relname, relkind, relacl, relrowsecurity,
                  CASE WHEN relkind = 'v' THEN pg_get_viewdef(oid) END)
    FROM pg_class WHERE relnamespace = 'public'::regnamespace
    UNION ALL
    SELECT format('constraint %s %s', conname, pg_get_constraintdef(oid))
    FROM pg_constraint WHERE connamespace = 'public'::regnamespace
    UNION ALL
    SELECT format('index %s', indexdef) FROM pg_indexes WHERE schemaname = 'public'
    UNION ALL
    SELECT format('trigger %s', pg_get_triggerdef(oid)) FROM pg_trigger WHERE NOT tgisinternal
    UNION ALL
    SELECT format('policy %s %s %s %s %s %s', tablename, policyname, cmd, roles, qual, with_check)
    FROM pg_policies
    UNION ALL
    SELECT format('function %s %s', pg_get_functiondef(oid), proacl)
    FROM pg_proc WHERE pronamespace = 'public'::regnamespace
    UNION ALL
    SELECT format('schema %s', nspacl) FROM pg_namespace WHERE nspname = 'public'
    UNION ALL
    SELECT format('version %s', version) FROM minaton_schema
) lines
)");

// Braces are dropped so the text casts with ::uuid on the server; the same function also gives
// each Sender a connection name no other Sender shares.
QString NewId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// The test's clock is the server's: both run on this machine.
QString Stamp(const QDateTime& time) { return time.toString(Qt::ISODateWithMs); }
// Seconds are added to the current UTC time, so FromNow(-600) is ten minutes ago and
// FromNow(86400) is the same moment tomorrow.
QString FromNow(qint64 seconds) { return Stamp(QDateTime::currentDateTimeUtc().addSecs(seconds)); }

// A row the server accepts as it stands: started ten minutes before it was sent. The tests change
// one field to forge it, and each Trip made gets a fresh id, so it never collides with an earlier
// one.
struct Trip {
    QString id = NewId();
    QString pupil = QStringLiteral("はなこ");
    QString computer = QStringLiteral("pc-01");
    QString shop = QStringLiteral("grocer");
    QString started = FromNow(-600);
    QString sent = FromNow(0);  // empty: a sender that does not say when it sent
};

// tripId starts empty and each test sets it to the trip the event belongs to; the default at lies
// between a default trip's start (-600) and its send (0).
struct Event {
    QString id = NewId();
    QString tripId;
    int sequence = 1;
    QString at = FromNow(-300);
    QString kind = QStringLiteral("budget-set");
    QString detail = QStringLiteral(R"({"budget":1000})");
    QString sent = FromNow(0);
};

// handed goes in unquoted, so it becomes a JSON number and may carry a fraction: Payment("240.4",
// 240, "exact", 0) gives {"counts":[],"handed":240.4,"bill":240,"outcome":"exact","change":0}.
QString Payment(const QString& handed, int bill, const QString& outcome, int change) {
    return QStringLiteral(R"({"counts":[],"handed":%1,"bill":%2,"outcome":"%3","change":%4})")
        .arg(handed)
        .arg(bill)
        .arg(outcome)
        .arg(change);
}

// Tests check success by an empty state; Send uses "none" for a connection that never opened.
struct Refusal {
    std::string state;  // SQLSTATE; empty when the server took the rows
    QString message;    // the server's primary message
};

// Only the first line of the server's text is kept, and a leading "ERROR:" is cut (six characters,
// then trimmed), so the tests can check that the message starts with the column it names.
Refusal RefusalOf(const QSqlError& error) {
    QString message = error.databaseText().section(u'\n', 0, 0);
    if (message.startsWith(QStringLiteral("ERROR:"))) message = message.mid(6).trimmed();
    return {error.nativeErrorCode().toStdString(), message};
}

// A computer's connection to the server through a service, sending as its sender does: one trip
// with its events in one transaction, a row a statement.
class Sender {
public:
    // Each Sender registers its own Qt connection under a new UUID, so several Senders can be open
    // in one test; the service name in the connect options supplies host and login. A failed open
    // is recorded and kept in opened_, so later sends report it instead of running.
    explicit Sender(const QString& service) : connection_(NewId()) {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection_);
        database.setConnectOptions(QStringLiteral("service=") + service);
        opened_ = database.open();
        EXPECT_TRUE(opened_) << database.lastError().text().toStdString();
    }
    // The temporary handle from database() is destroyed before removeDatabase runs, so no
    // QSqlDatabase still refers to the connection when it is removed.
    ~Sender() {
        QSqlDatabase::database(connection_, false).close();
        QSqlDatabase::removeDatabase(connection_);
    }

    // All trips are sent first, then all events, one prepared statement per row, inside a single
    // transaction; the first error rolls everything back, so a refused batch leaves no rows at
    // all.
    Refusal Send(const std::vector<Trip>& trips, const std::vector<Event>& events = {}) const {
        if (!opened_) return {"none", QStringLiteral("not connected")};
        QSqlDatabase database = QSqlDatabase::database(connection_, false);
        database.transaction();
        // Freed after the rollback: a prepared statement cannot be freed in a failed transaction.
        std::list<QSqlQuery> queries;
        // A default QSqlError is invalid, so an invalid result means the row was taken.
        const auto run = [&](const QString& sql, const QVariantList& values) {
            QSqlQuery& query = queries.emplace_back(database);
            query.prepare(sql);
            for (const QVariant& value : values) query.addBindValue(value);
            if (query.exec()) return QSqlError();
            return query.lastError();
        };
        // An empty time is bound as a null QString variant, so the server receives SQL NULL rather
        // than an empty string that it could not cast to timestamptz.
        const auto nullable = [](const QString& time) {
            return time.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(time);
        };
        QSqlError error;
        for (const Trip& trip : trips) {
            // The loop stops at the first error: once a statement fails, PostgreSQL aborts the
            // transaction and later statements would fail with another error that hides the first.
            if (error.isValid()) break;
            error = run(kAddTrip, {trip.id, trip.pupil, trip.computer, trip.shop, trip.started,
                                   nullable(trip.sent)});
        }
        for (const Event& event : events) {
            if (error.isValid()) break;
            error = run(kAddEvent, {event.id, event.tripId, event.sequence, event.at, event.kind,
                                    event.detail, nullable(event.sent)});
        }
        if (error.isValid()) {
            database.rollback();
            return RefusalOf(error);
        }
        // An error that the server raises only at commit is also turned into a Refusal.
        if (!database.commit()) return RefusalOf(database.lastError());
        return {};
    }

private:
    QString connection_;
    bool opened_ = false;
};

// Each test gets a new ScratchPostgres from SetUp, so every row count starts from an empty
// database.
class ServerGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_ = std::make_unique<ScratchPostgres>();
        server_->UseForThisProcess();
    }

    // Required records a failure but still returns psql's output, so the test goes on; Rows reads
    // that output as one integer, so its query must print a single value.
    QString Required(const QString& service, const QString& sql) const {
        bool ok = false;
        const QString out = server_->Psql(service, sql, &ok);
        EXPECT_TRUE(ok) << sql.toStdString() << "\n" << out.toStdString();
        return out;
    }
    // Refused expects psql to fail and returns its output, so callers can look for the server's
    // message in it.
    QString Refused(const QString& service, const QString& sql) const {
        bool ok = true;
        const QString out = server_->Psql(service, sql, &ok);
        EXPECT_FALSE(ok) << sql.toStdString() << "\n" << out.toStdString();
        return out;
    }
    // Counted as the owner, whom no row security hides anything from.
    int Rows(const QString& sql) const { return Required(kOwner, sql).toInt(); }

    // A login of a computer of its own, as a school makes it.
    void AddComputerLogin(const QString& name) const {
        // The password is the name followed by "-secret", matching what AddService is given on the
        // next line, and membership in minaton_computers is what gives the new login its rights.
        Required(kOwner, QStringLiteral("CREATE ROLE \"%1\" LOGIN PASSWORD '%1-secret' "
                                        "IN ROLE minaton_computers")
                             .arg(name));
        server_->AddService(name, name, name + QStringLiteral("-secret"));
    }

    std::unique_ptr<ScratchPostgres> server_;
};

// One valid trip with five events is sent first; every forged row is then refused, and the final
// counts of 1 trip and 5 events prove none slipped in.
TEST_F(ServerGuardTest, ForgedOrOutOfRangeRowsAreRefusedAndValidOnesTaken) {
    const Sender pupils(kPupils);
    const Trip trip;
    const auto eventOf = [&trip](int sequence, const QString& kind, const QString& detail) {
        Event event;
        event.tripId = trip.id;
        event.sequence = sequence;
        event.kind = kind;
        event.detail = detail;
        return event;
    };
    // A count may be typed with a fraction: the register rounds the difference to the yen.
    const Refusal taken = pupils.Send(
        {trip},
        {eventOf(1, QStringLiteral("budget-set"), QStringLiteral(R"({"budget":1000})")),
         eventOf(2, QStringLiteral("payment"), Payment("10", 240, "not-enough", 0)),
         eventOf(3, QStringLiteral("payment"), Payment("240.4", 240, "exact", 0)),
         eventOf(4, QStringLiteral("payment"), Payment("1000", 240, "change", 760)),
         eventOf(5, QStringLiteral("errand-checked"),
                 QStringLiteral(R"({"card":"c1","name":"ゆうはん","matched":false,)"
                                R"("items":[{"item":"りんご","wanted":2,"bought":1}],)"
                                R"("extras":[{"item":"みかん","wanted":0,"bought":3}]})"))});
    // ASSERT stops the test here, because the forged events below point at this trip and would be
    // refused for the wrong reason if it were missing.
    ASSERT_TRUE(taken.state.empty()) << taken.message.toStdString();

    // field is the column the server's message must begin with, so each case proves which check
    // caught it.
    struct TripCase {
        const char* what;
        std::function<void(Trip&)> forge;
        const char* field;
    };
    const TripCase tripCases[] = {
        {"a 200-character name", [](Trip& t) { t.pupil = QString(200, QChar(u'あ')); }, "pupil"},
        {"a line break in a name", [](Trip& t) { t.pupil = QStringLiteral("はな\nこ"); }, "pupil"},
        {"no computer", [](Trip& t) { t.computer = QStringLiteral(""); }, "computer"},
        {"a shop that is no word", [](Trip& t) { t.shop = QStringLiteral("grocer');--"); }, "shop"},
        {"infinity", [](Trip& t) { t.started = QStringLiteral("infinity"); }, "started_at"},
        {"year 9999", [](Trip& t) { t.started = QStringLiteral("9999-01-01T00:00:00Z"); },
         "started_at"},
        {"before 2000", [](Trip& t) { t.started = QStringLiteral("1999-12-31T23:59:59Z"); },
         "started_at"},
        {"started an hour after it was sent", [](Trip& t) { t.started = FromNow(3600); },
         "started_at"},
        {"a clock three days off", [](Trip& t) { t.sent = FromNow(3 * 86400); }, "sent_at"},
    };
    // Each case starts from a fresh default Trip with a new id, so exactly one field differs from
    // a row the server accepts.
    for (const TripCase& forged : tripCases) {
        Trip row;
        forged.forge(row);
        const Refusal refusal = pupils.Send({row});
        // Both the code and the message prefix are checked: a 23514 from some other column's check
        // would not pass.
        EXPECT_EQ(refusal.state, kCheckViolation) << forged.what;
        EXPECT_TRUE(refusal.message.startsWith(QLatin1String(forged.field) + u' '))
            << forged.what << ": " << refusal.message.toStdString();
    }

    struct EventCase {
        const char* what;
        Event row;
        const char* field;
    };
    // The events use sequence 6, which none of the five accepted events holds, so a duplicate
    // (trip_id, sequence) is never what refuses them; each refusal is rolled back, so the next
    // case can use 6 again.
    const EventCase eventCases[] = {
        {"an exact payment of 10 yen for a bill of 240",
         eventOf(6, QStringLiteral("payment"), Payment("10", 240, "exact", 0)), "detail"},
        {"change that does not add up",
         eventOf(6, QStringLiteral("payment"), Payment("1000", 240, "change", 700)), "detail"},
        {"enough money called not enough",
         eventOf(6, QStringLiteral("payment"), Payment("1000", 240, "not-enough", 0)), "detail"},
        {"a payment without its bill",
         eventOf(6, QStringLiteral("payment"),
                 QStringLiteral(R"({"handed":240,"outcome":"exact","change":0})")),
         "detail"},
        {"a 10 MB kind", eventOf(6, QString(10 * 1024 * 1024, QChar(u'x')), QStringLiteral("{}")),
         "kind"},
        {"a kind of no event", eventOf(6, QStringLiteral("teleport"), QStringLiteral("{}")),
         "kind"},
        {"a detail over 64 KiB",
         eventOf(6, QStringLiteral("budget-refused"),
                 QStringLiteral(R"({"typed":"%1"})").arg(QString(65536, QChar(u'9')))),
         "detail"},
        {"a detail that is no object", eventOf(6, QStringLiteral("budget-set"), "[1000]"),
         "detail"},
        {"an errand check without its lines",
         eventOf(6, QStringLiteral("errand-checked"),
                 QStringLiteral(R"({"card":"c1","name":"ゆうはん","matched":true})")),
         "detail"},
        {"an errand check of a count that is no number",
         eventOf(
             6, QStringLiteral("errand-checked"),
             QStringLiteral(R"({"card":"c1","name":"ゆうはん","matched":false,)"
                            R"("items":[{"item":"りんご","wanted":"2","bought":1}],"extras":[]})")),
         "detail"},
        {"an errand check naming a card with a line break",
         eventOf(6, QStringLiteral("errand-checked"),
                 QStringLiteral(R"({"card":"c\n1","name":"ゆうはん","matched":true,)"
                                R"("items":[],"extras":[]})")),
         "detail"},
        {"sequence 0", eventOf(0, QStringLiteral("budget-set"), "{}"), "sequence"},
        {"sequence 100001", eventOf(100001, QStringLiteral("budget-set"), "{}"), "sequence"},
        {"infinity",
         [&eventOf] {
             // Built in a lambda called on the spot, because only at differs from what eventOf
             // makes.
             Event event = eventOf(6, QStringLiteral("trip-ended"), "{}");
             event.at = QStringLiteral("infinity");
             return event;
         }(),
         "at"},
    };
    for (const EventCase& forged : eventCases) {
        const Refusal refusal = pupils.Send({}, {forged.row});
        EXPECT_EQ(refusal.state, kCheckViolation) << forged.what;
        EXPECT_TRUE(refusal.message.startsWith(QLatin1String(forged.field) + u' '))
            << forged.what << ": " << refusal.message.toStdString();
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM trips")), 1);
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM events")), 5);
}

// Rows are added with a single INSERT ... SELECT over generate_series, so count rows arrive in one
// statement through psql rather than through Sender.
TEST_F(ServerGuardTest, APupilsLoginCannotFloodTheServer) {
    const auto addTrips = [](int count) {
        return QStringLiteral(
                   "INSERT INTO trips (id, pupil, computer, shop, started_at) "
                   "SELECT gen_random_uuid(), 'p', 'c', 'grocer', now() "
                   "FROM generate_series(1, %1);")
            .arg(count);
    };
    // 100000 rows in one statement are refused and none are kept.
    const QString refused = Refused(kPupils, addTrips(100000));
    EXPECT_TRUE(refused.contains(QStringLiteral("at most"))) << refused.toStdString();
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM trips")), 0);

    // 101 rows are refused and 100 are taken, which puts the per-statement limit at exactly 100.
    EXPECT_TRUE(Refused(kPupils, addTrips(101)).contains(QStringLiteral("at most 100 rows")));
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM trips")), 0);
    Required(kPupils, addTrips(100));
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM trips")), 100);

    // psql prints the bare id, so it can be pasted straight into the statements below.
    const QString trip = Required(kOwner, QStringLiteral("SELECT id FROM trips LIMIT 1"));
    const auto addEvents = [&trip](int count) {
        return QStringLiteral(
                   "INSERT INTO events (id, trip_id, sequence, at, kind, detail) "
                   "SELECT gen_random_uuid(), '%1', n, now(), 'budget-set', '{}' "
                   "FROM generate_series(1, %2) n;")
            .arg(trip)
            .arg(count);
    };
    EXPECT_TRUE(Refused(kPupils, addEvents(101)).contains(QStringLiteral("at most 100 rows")));
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM events")), 0);
    Required(kPupils, addEvents(100));
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM events")), 100);

    // 2000 trips in ten minutes, a hundred at a time, and not one more from that computer; on
    // the same shared login the class's other computers go on, as does the computer's own
    // login, and the owner loads in bulk.
    Required(kPupils, addTrips(100).repeated(19));
    const QString tooMany = Refused(kPupils, addTrips(1));
    EXPECT_TRUE(tooMany.contains(QStringLiteral("computer may add at most 2000 trips")))
        << tooMany.toStdString();
    // Only the computer name changes to 'd', so the same shared login may still add trips. The
    // count then works out as 2000 + 1 ('d') + 1 ('c' through its own login) + 500 (owner) = 2502.
    Required(kPupils, QString(addTrips(1)).replace(QStringLiteral("'c'"), QStringLiteral("'d'")));
    AddComputerLogin(QStringLiteral("c"));
    Required(QStringLiteral("c"), addTrips(1));
    Required(kOwner, addTrips(500));
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM trips")), 2502);

    // One trip holds at most 2000 events and 1 MiB of detail, however they are sent; a row sent
    // again counts nothing.
    const QString small = Required(kOwner, QStringLiteral("SELECT id FROM trips WHERE computer = "
                                                          "'d'"));
    // Sequences run from `from` to from+count-1, and each detail holds a string of `bytes` nines,
    // so both the number of events and the detail size of a trip can be driven up.
    const auto addToTrip = [&small](int from, int count, int bytes) {
        return QStringLiteral(
                   "INSERT INTO events (id, trip_id, sequence, at, kind, detail) "
                   "SELECT gen_random_uuid(), '%1', n, now(), 'budget-refused', "
                   "jsonb_build_object('typed', repeat('9', %4)) "
                   "FROM generate_series(%2, %3) n;")
            .arg(small)
            .arg(from)
            .arg(from + count - 1)
            .arg(bytes);
    };
    // Twenty batches of 100 fill sequences 1 to 2000, and sequence 2001 is then refused.
    for (int from = 1; from <= 2000; from += 100) Required(kPupils, addToTrip(from, 100, 10));
    const QString tooLong = Refused(kPupils, addToTrip(2001, 1, 10));
    EXPECT_TRUE(tooLong.contains(QStringLiteral("at most 2000 events"))) << tooLong.toStdString();
    // big is a trip of computer 'c' with no events yet, so its detail budget starts at zero.
    const QString big = Required(kOwner, QStringLiteral("SELECT id FROM trips t WHERE NOT EXISTS "
                                                        "(SELECT FROM events WHERE trip_id = t.id) "
                                                        "AND computer = 'c' LIMIT 1"));
    // The trip id is swapped in the SQL text. 17 details of 64000 nines come to about 1088000
    // bytes, more than 1048576; the 16 sent next come to about 1024000 and are taken.
    const QString tooMuch = Refused(kPupils, QString(addToTrip(1, 17, 64000)).replace(small, big));
    EXPECT_TRUE(tooMuch.contains(QStringLiteral("1048576 bytes"))) << tooMuch.toStdString();
    Required(kPupils, QString(addToTrip(1, 16, 64000)).replace(small, big));
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM events WHERE trip_id = '%1'").arg(big)),
              16);
}

TEST_F(ServerGuardTest, AComputersOwnLoginWritesOnlyAsThatComputer) {
    // pc-01 gets its own login in addition to the shared pupils' login.
    AddComputerLogin(QStringLiteral("pc-01"));
    const Sender shared(kPupils);
    const Sender own(QStringLiteral("pc-01"));

    Trip other;
    other.computer = QStringLiteral("pc-02");
    Event otherEvent;
    otherEvent.tripId = other.id;
    // The shared login may write a trip and an event for any computer name, here pc-02.
    const Refusal sharedSent = shared.Send({other}, {otherEvent});
    ASSERT_TRUE(sharedSent.state.empty()) << sharedSent.message.toStdString();

    Trip mine;
    Event mineEvent;
    mineEvent.tripId = mine.id;
    const Refusal ownSent = own.Send({mine}, {mineEvent});
    ASSERT_TRUE(ownSent.state.empty()) << ownSent.message.toStdString();
    // Sent again after a lost note of what was sent: skipped, with no right to read.
    const Refusal again = own.Send({mine}, {mineEvent});
    EXPECT_TRUE(again.state.empty()) << again.message.toStdString();

    Trip forged;
    forged.computer = QStringLiteral("pc-02");
    // The own login writing as pc-02 is refused with 42501, as is an event added to pc-02's trip.
    EXPECT_EQ(own.Send({forged}).state, kRowSecurity);
    Event intoOther;
    intoOther.tripId = other.id;
    intoOther.sequence = 2;
    EXPECT_EQ(own.Send({}, {intoOther}).state, kRowSecurity);
    // Switching to the shared group role does not get round this: the insert as pc-02 still fails.
    Refused(
        QStringLiteral("pc-01"),
        QStringLiteral("SET ROLE minaton_pupils; INSERT INTO trips (id, pupil, computer, shop, "
                       "started_at) VALUES (gen_random_uuid(), 'p', 'pc-02', 'grocer', now())"));
    // The own login has no right to read trips, which is why the resend above had to be skipped
    // without looking.
    EXPECT_TRUE(Refused(QStringLiteral("pc-01"), QStringLiteral("SELECT count(*) FROM trips"))
                    .contains(QStringLiteral("permission denied")));

    // The teacher sees which login wrote each trip: pc-01's trip under its own login, pc-02's
    // under the shared one.
    EXPECT_EQ(Required(kTeacher, QStringLiteral("SELECT string_agg(computer || ' ' || login, ', ' "
                                                "ORDER BY computer) FROM trips")),
              "pc-01 pc-01, pc-02 minaton_pc");
    // Two events in total: the resend and the two refused rows added nothing.
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM events")), 2);
}

TEST_F(ServerGuardTest, ADeletedPupilsOlderTripArrivingLateIsDroppedAndANewerOneKept) {
    const Sender pupils(kPupils);
    Trip hanako;
    hanako.started = FromNow(-3600);
    Trip taro;
    taro.pupil = QStringLiteral("たろう");
    // hanako's trip started an hour before the deletion, while taro's keeps the default computer
    // pc-01.
    ASSERT_TRUE(pupils.Send({hanako, taro}).state.empty());

    // The pupils' login may not call the deletion; the teacher's call is expected to print 1, the
    // one trip hanako has.
    Refused(kPupils, QStringLiteral("SELECT minaton_delete_pupil('はなこ')"));
    EXPECT_EQ(Required(kTeacher, QStringLiteral("SELECT minaton_delete_pupil('はなこ')")), "1");
    // The computers learn who was deleted, not the name.
    EXPECT_EQ(Required(kPupils, QStringLiteral("SELECT pupil_digest FROM deletions")),
              QString::fromLatin1(QCryptographicHash::hash(QStringLiteral("はなこ").toUtf8(),
                                                           QCryptographicHash::Sha256)
                                      .toHex()));

    // A computer whose clock is a day ahead sends a trip that started half an hour before the
    // deletion, and a late event of the deleted trip follows.
    Trip older;
    // The sender's clock runs a day ahead, so started = sent - 1800 puts the trip half an hour
    // before now on the server's clock, which is before the deletion. The trip and its events are
    // dropped, yet the send reports success.
    older.computer = QStringLiteral("pc-02");
    older.started = FromNow(86400 - 1800);
    older.sent = FromNow(86400);
    std::vector<Event> olderEvents(2);
    for (int i = 0; i < 2; ++i) {
        olderEvents[i].tripId = older.id;
        olderEvents[i].sequence = i + 1;
        // The events fall at 1700 and 1699 seconds before sending, after the trip started and
        // before it was sent.
        olderEvents[i].at = FromNow(86400 - 1700 + i);
        olderEvents[i].sent = older.sent;
    }
    const Refusal dropped = pupils.Send({older}, olderEvents);
    EXPECT_TRUE(dropped.state.empty()) << dropped.message.toStdString();
    // A late event of hanako's deleted trip is also taken without error and then dropped.
    Event late;
    late.tripId = hanako.id;
    late.sequence = 2;
    late.kind = QStringLiteral("trip-ended");
    late.detail = QStringLiteral(R"({"complete":true,"how":"終わり"})");
    const Refusal lateSent = pupils.Send({}, {late});
    EXPECT_TRUE(lateSent.state.empty()) << lateSent.message.toStdString();

    // One whose clock is three hours slow sends a trip started after the deletion.
    Trip newer;
    // The sender's clock is three hours slow and the trip starts at the moment it is sent, which
    // on the server's clock is now, after the deletion; so it is kept.
    newer.computer = QStringLiteral("pc-03");
    newer.started = FromNow(-3 * 3600);
    newer.sent = FromNow(-3 * 3600);
    Event newerEvent;
    newerEvent.tripId = newer.id;
    newerEvent.at = newer.started;
    newerEvent.sent = newer.sent;
    const Refusal kept = pupils.Send({newer}, {newerEvent});
    EXPECT_TRUE(kept.state.empty()) << kept.message.toStdString();

    // Only taro's trip and the newer trip remain, under the name that was deleted.
    EXPECT_EQ(Required(kTeacher, QStringLiteral("SELECT string_agg(pupil || ' ' || computer, ', ' "
                                                "ORDER BY computer) FROM trips")),
              "たろう pc-01, はなこ pc-03");
    // Both hanako's trip and the dropped older one are noted in deleted_trips.
    EXPECT_EQ(
        Rows(QStringLiteral("SELECT count(*) FROM deleted_trips WHERE trip_id IN ('%1', '%2')")
                 .arg(hanako.id, older.id)),
        2);
    // The single event left is the newer trip's; the older trip's events and the late event are
    // gone.
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM events")), 1);
    EXPECT_EQ(
        Rows(QStringLiteral("SELECT count(*) FROM events WHERE trip_id = '%1'").arg(newer.id)), 1);
}

TEST_F(ServerGuardTest, AVersionOneDatabaseIsBroughtUpToDateKeepingItsRows) {
    // A separate database on the same server, reached through its own service as the postgres
    // user, so the owner's database is left untouched for the comparison at the end.
    Required(kOwner, QStringLiteral("CREATE DATABASE minaton_v1"));
    const QString old = QStringLiteral("minaton-v1");
    server_->AddService(old, QStringLiteral("postgres"), {}, QStringLiteral("minaton_v1"));
    // The first version's schema and one trip with one event are created, with fixed ids and
    // times.
    Required(old, kVersionOne);
    Required(old, QStringLiteral(
                      "INSERT INTO trips VALUES ('00000000-0000-4000-8000-000000000001', "
                      "'はなこ', 'pc1', 'grocer', '2024-05-01 10:00+09'); "
                      "INSERT INTO events VALUES ('00000000-0000-4000-8000-000000000002', "
                      "'00000000-0000-4000-8000-000000000001', 1, '2024-05-01 10:01+09', "
                      "'payment', '{\"handed\": 1000, \"bill\": 240, \"outcome\": \"change\", "
                      "\"change\": 760}')"));

    // psql's \i runs the current schema script from the path given at build time.
    const QString runScript = QStringLiteral("\\i '%1'").arg(MINATON_SERVER_SCHEMA);
    // After the upgrade, each old row is expected to have received_at equal to its own time,
    // sent_at null and an empty login; minaton_schema must hold one row, whose version is the last
    // field.
    const QString rows = QStringLiteral(
        "SELECT t.pupil, t.started_at = t.received_at, t.sent_at IS NULL, t.login, "
        "e.detail->>'outcome', e.at = e.received_at, e.sent_at IS NULL, "
        "(SELECT count(*) FROM minaton_schema), (SELECT version FROM minaton_schema) "
        "FROM trips t JOIN events e ON e.trip_id = t.id");
    // The lines are taken after the first run so that the second run can be compared to them.
    Required(old, runScript);
    const QString firstRun = Required(old, kSchemaLines);
    EXPECT_EQ(Required(old, rows), "はなこ|t|t||change|t|t|1|6");

    // Running the script again must change neither the schema lines nor the rows.
    Required(old, runScript);
    EXPECT_EQ(Required(old, kSchemaLines), firstRun);
    EXPECT_EQ(Required(old, rows), "はなこ|t|t||change|t|t|1|6");
    // Brought up to date, it is what a new database is.
    EXPECT_EQ(Required(kOwner, kSchemaLines), firstRun);
}

TEST_F(ServerGuardTest, TheTeacherSeesTimesOnTheServersClock) {
    const Sender pupils(kPupils);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime started = now.addSecs(-1200);
    const QDateTime paid = now.addSecs(-300);
    struct Computer {
        const char* name;
        qint64 ahead;       // seconds its clock is ahead of the server's
        bool saysWhenSent;  // no: a sender of the first version
    };
    // Three senders: one three hours slow, one a day ahead, and one of the first version that does
    // not send sent_at.
    const Computer computers[] = {
        {"slow", -3 * 3600, true}, {"ahead", 86400, true}, {"old", 0, false}};
    for (const Computer& computer : computers) {
        Trip trip;
        trip.computer = QString::fromLatin1(computer.name);
        // Both started and at are shifted by the clock's offset, as that computer's own clock
        // would read them.
        trip.started = Stamp(started.addSecs(computer.ahead));
        trip.sent = computer.saysWhenSent ? FromNow(computer.ahead) : QString();
        Event event;
        event.tripId = trip.id;
        event.at = Stamp(paid.addSecs(computer.ahead));
        event.sent = trip.sent;
        const Refusal sent = pupils.Send({trip}, {event});
        ASSERT_TRUE(sent.state.empty()) << computer.name << ": " << sent.message.toStdString();
    }

    // QString::arg fills only %1 to %4, so format's %s markers pass through unchanged. Each column
    // is the number of minutes between the stored time and the true time.
    const QString offsets = QStringLiteral(
        "SELECT string_agg(format('%s %s %s', t.computer, "
        "round(extract(epoch FROM t.started_at - '%1'::timestamptz) / 60), "
        "round(extract(epoch FROM e.at - '%2'::timestamptz) / 60)), ', ' ORDER BY t.computer) "
        "FROM %3 t JOIN %4 e ON e.trip_id = t.id");
    // On the two views every computer comes out 0 minutes off, including the old one that gave no
    // sent_at.
    EXPECT_EQ(Required(kTeacher, offsets.arg(Stamp(started), Stamp(paid),
                                             QStringLiteral("trips_on_server_clock"),
                                             QStringLiteral("events_on_server_clock"))),
              "ahead 0 0, old 0 0, slow 0 0");
    // The tables keep what the computers sent.
    EXPECT_EQ(Required(kTeacher, offsets.arg(Stamp(started), Stamp(paid), QStringLiteral("trips"),
                                             QStringLiteral("events"))),
              "ahead 1440 1440, old 0 0, slow -180 -180");
    // Only the teacher may read the views; the pupils' login is denied.
    for (const char* view : {"trips_on_server_clock", "events_on_server_clock"}) {
        EXPECT_TRUE(Refused(kPupils, QStringLiteral("SELECT count(*) FROM %1").arg(view))
                        .contains(QStringLiteral("permission denied")));
    }
}

}  // namespace
}  // namespace minaton
