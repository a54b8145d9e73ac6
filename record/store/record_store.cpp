#include "record/store/record_store.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>
#include <set>

#include "record/class_list/class_list.h"
#include "record/files/record_files.h"
#include "record/practice/errand_cards.h"
#include "record/tables/list_rows.h"
#include "record/tables/sql_statement.h"
#include "record/tables/trip_columns.h"
#include "record/trips/trip_events.h"
#include "record/trips/trip_record.h"

namespace minaton {

namespace {

// Rows read at a time: a year's record is never held whole.
constexpr int kReadingPage = 2000;

// A write waits this long for another program's; the recorder tries again after it, and must
// be able to stop at once at the end of a trip.
constexpr int kBusyMilliseconds = 500;

// The record's tables as this version keeps them. Every statement may run on a record that has
// them already: the version a record says it is may be wrong (restored from a dump, which keeps
// none; marked by hand; of an older program), so its tables are what counts.
const char* const kTables[] = {
    "CREATE TABLE IF NOT EXISTS trips ("
    " id TEXT PRIMARY KEY,"
    " pupil TEXT NOT NULL,"
    " computer TEXT NOT NULL,"
    " shop TEXT NOT NULL,"
    " started_at TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS events ("
    " id TEXT PRIMARY KEY,"
    " trip_id TEXT NOT NULL REFERENCES trips(id) ON DELETE CASCADE,"
    " sequence INTEGER NOT NULL,"
    " at TEXT NOT NULL,"
    " kind TEXT NOT NULL,"
    " detail TEXT NOT NULL,"
    " UNIQUE (trip_id, sequence))",
    // Trips the teacher deleted: an event of theirs arriving late is not kept.
    "CREATE TABLE IF NOT EXISTS deleted_trips (id TEXT PRIMARY KEY)",
    "CREATE TABLE IF NOT EXISTS notes (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS trips_by_pupil ON trips (pupil)",
    // The class list: a trip names its pupil by the list's id, so that a pupil renamed keeps
    // their trips.
    "CREATE TABLE IF NOT EXISTS class_pupils ("
    " id TEXT PRIMARY KEY,"
    " name TEXT NOT NULL,"
    " kana TEXT NOT NULL,"
    " mark TEXT NOT NULL,"
    " photo BLOB,"
    " position INTEGER NOT NULL,"
    " retired INTEGER NOT NULL DEFAULT 0)",
    // What the teacher sets for the practice. A card's items and pupils are JSON arrays; a
    // level of the pupil "" is the class's.
    "CREATE TABLE IF NOT EXISTS errand_cards ("
    " id TEXT PRIMARY KEY,"
    " name TEXT NOT NULL,"
    " shop TEXT NOT NULL,"
    " items TEXT NOT NULL,"
    " budget INTEGER,"
    " pupils TEXT NOT NULL,"
    " position INTEGER NOT NULL,"
    " withdrawn INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS register_levels ("
    " pupil_id TEXT PRIMARY KEY, offered INTEGER NOT NULL)",
    // Rows the school server refuses for what they hold: kept, never sent again.
    "CREATE TABLE IF NOT EXISTS set_aside ("
    " id TEXT PRIMARY KEY, trip_id TEXT NOT NULL, reason TEXT NOT NULL)",
};

// What is still to send, rather than what was sent: finding it costs nothing however long the
// record grows.
const char* const kOutbox[] = {
    "CREATE INDEX IF NOT EXISTS outbox_by_trip ON outbox (trip_id)",
    "CREATE TRIGGER IF NOT EXISTS trip_to_send AFTER INSERT ON trips BEGIN "
    "INSERT OR IGNORE INTO outbox (id, trip_id) VALUES (NEW.id, NEW.id); END",
    "CREATE TRIGGER IF NOT EXISTS event_to_send AFTER INSERT ON events BEGIN "
    "INSERT OR IGNORE INTO outbox (id, trip_id) VALUES (NEW.id, NEW.trip_id); END",
};

// Every table and its columns, as the record must have them for this program to use it.
const std::pair<const char*, const char*> kColumns[] = {
    {"trips", "id,pupil,computer,shop,started_at,pupil_id"},
    {"events", "id,trip_id,sequence,at,kind,detail"},
    {"outbox", "id,trip_id"},
    {"deleted_trips", "id"},
    {"notes", "key,value"},
    {"class_pupils", "id,name,kana,mark,photo,position,retired"},
    {"errand_cards", "id,name,shop,items,budget,pupils,position,withdrawn"},
    {"register_levels", "pupil_id,offered"},
    {"set_aside", "id,trip_id,reason"},
};
static_assert(kRecordSchemaVersion == 5);

QString Stamp(const QDateTime& time) {
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

bool IsDamage(const QSqlError& error) {
    // SQLITE_CORRUPT and SQLITE_NOTADB, with or without their extended codes.
    const int code = error.nativeErrorCode().toInt() & 0xff;
    return code == 11 || code == 26;
}

[[noreturn]] void Fail(const QString& what, const QSqlError& error) {
    const std::string text = (what + QStringLiteral(": ") + error.text()).toStdString();
    if (IsDamage(error)) throw DamagedRecord(text);
    // SQLITE_CONSTRAINT: the row, not the record, is at fault.
    if ((error.nativeErrorCode().toInt() & 0xff) == 19) throw RecordRefused(text);
    throw RecordFailure(text);
}

QSqlQuery Run(const QSqlDatabase& database, const QString& sql, const QVariantList& values = {}) {
    return RunStatement(database, sql, values, Fail);
}

QSqlQuery Run(const QSqlDatabase& database, const char* sql, const QVariantList& values = {}) {
    return Run(database, QString::fromLatin1(sql), values);
}

int FirstInt(QSqlQuery query) { return query.next() ? query.value(0).toInt() : 0; }

// Runs `work` in one transaction that takes the write lock at once.
template <typename Work>
auto Writing(const QSqlDatabase& database, Work work) {
    Run(database, "BEGIN IMMEDIATE");
    try {
        auto result = work();
        Run(database, "COMMIT");
        return result;
    } catch (...) {
        QSqlQuery(database).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

// Rows of the class list or the practice written by `write`, all or none.
template <typename Row>
void Keep(const QString& connection, const std::vector<Row>& rows,
          void (*write)(const QSqlDatabase&, const std::vector<Row>&, SqlFailure)) {
    const QSqlDatabase database = QSqlDatabase::database(connection, false);
    Writing(database, [&] {
        write(database, rows, Fail);
        return 0;
    });
}

bool HasTable(const QSqlDatabase& database, const char* table) {
    return FirstInt(Run(database,
                        "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?",
                        {QString::fromLatin1(table)})) != 0;
}

// The columns `table` has, in order, joined by commas.
QString ColumnsOf(const QSqlDatabase& database, const char* table) {
    QSqlQuery columns = Run(database,
                            "SELECT group_concat(name, ',') FROM (SELECT name FROM "
                            "pragma_table_info(?) ORDER BY cid)",
                            {QString::fromLatin1(table)});
    return columns.next() ? columns.value(0).toString() : QString();
}

// Whether every table of this version is there with its columns: one look at the schema.
bool HasEveryTable(const QSqlDatabase& database) {
    QStringList names;
    for (const auto& [table, columns] : kColumns) names << QLatin1String(table);
    QSqlQuery tables =
        Run(database, QStringLiteral("SELECT m.name, group_concat(p.name, ',') FROM "
                                     "sqlite_master m, pragma_table_info(m.name) p WHERE "
                                     "m.type = 'table' AND m.name IN ('%1') GROUP BY m.name")
                          .arg(names.join(QStringLiteral("','"))));
    std::size_t ours = 0;
    while (tables.next()) {
        for (const auto& [table, columns] : kColumns) {
            if (tables.value(0).toString() == QLatin1String(table) &&
                tables.value(1).toString() == QLatin1String(columns)) {
                ++ours;
            }
        }
    }
    return ours == std::size(kColumns);
}

// A table of one of our names that is not ours (another program's, or half made) leaves the
// record as unusable as a damaged one. An older version's trips lack the pupil's id.
enum class Older { Allowed, Refused };
void RefuseTablesNotOurs(const QSqlDatabase& database, Older older) {
    for (const auto& [table, columns] : kColumns) {
        const QString has = ColumnsOf(database, table);
        const QString ours = QLatin1String(columns);
        if (has == ours || (older == Older::Allowed && has.isEmpty())) continue;
        if (older == Older::Allowed && has + QStringLiteral(",pupil_id") == ours) continue;
        throw DamagedRecord(QStringLiteral("the record's table %1 has the columns (%2), not (%3)")
                                .arg(QLatin1String(table), has, ours)
                                .toStdString());
    }
}

void MakeEveryTable(const QSqlDatabase& database) {
    for (const char* statement : kTables) Run(database, statement);
    if (!ColumnsOf(database, "trips").split(',').contains(QStringLiteral("pupil_id"))) {
        Run(database, "ALTER TABLE trips ADD COLUMN pupil_id TEXT");
    }
    if (!HasTable(database, "outbox")) {
        Run(database, "CREATE TABLE outbox (id TEXT PRIMARY KEY, trip_id TEXT NOT NULL)");
        // The first version noted what was sent; without that note everything is sent again,
        // and the server keeps each row once.
        const QString unsent = ColumnsOf(database, "sent") == QLatin1String("id")
                                   ? QStringLiteral("WHERE id NOT IN (SELECT id FROM sent)")
                                   : QString();
        Run(database, "INSERT INTO outbox (id, trip_id) SELECT id, id FROM trips " + unsent);
        Run(database, "INSERT INTO outbox (id, trip_id) SELECT id, trip_id FROM events " + unsent);
    }
    Run(database, "DROP TABLE IF EXISTS sent");
    for (const char* statement : kOutbox) Run(database, statement);
}

void BringUpToDate(const QSqlDatabase& database) {
    const auto marked = [&] { return FirstInt(Run(database, "PRAGMA user_version")); };
    if (marked() == kRecordSchemaVersion && HasEveryTable(database)) return;
    Writing(database, [&] {
        // Another program may have done it meanwhile.
        const int version = marked();
        if (version > kRecordSchemaVersion) {
            throw RecordFailure(
                QStringLiteral("the record is of version %1, newer than this program's %2")
                    .arg(version)
                    .arg(kRecordSchemaVersion)
                    .toStdString());
        }
        RefuseTablesNotOurs(database, Older::Allowed);
        MakeEveryTable(database);
        RefuseTablesNotOurs(database, Older::Refused);
        Run(database, QStringLiteral("PRAGMA user_version = %1").arg(kRecordSchemaVersion));
        return 0;
    });
}

const Dialect kHere{.stamp = Stamp};

const QString kTripColumns = QStringLiteral("SELECT %1 FROM trips t ")
                                 .arg(ColumnList(TripColumns(), kHere, QStringLiteral("t")));
const QString kEventColumns =
    QStringLiteral("SELECT %1 FROM events e JOIN trips t ON t.id = e.trip_id ")
        .arg(ColumnList(EventColumns(), kHere, QStringLiteral("e")));

// The note of the day the record was last found sound.
constexpr const char* kCheckedOn = "checked-on";

QString CheckedOn(const QSqlDatabase& database) {
    QSqlQuery query(database);
    query.prepare(QStringLiteral("SELECT value FROM notes WHERE key = ?"));
    query.addBindValue(QString::fromLatin1(kCheckedOn));
    if (query.exec()) return query.next() ? query.value(0).toString() : QString();
    if (IsDamage(query.lastError())) Fail(QStringLiteral("notes"), query.lastError());
    return {};  // a record older than its notes
}

}  // namespace

RecordStore::RecordStore(const QString& path, Check check)
    : connection_(QStringLiteral("record-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    if (const QString why = WhyDatabaseFilesUnsafe(path); !why.isEmpty()) {
        throw RecordFailure(why.toStdString());
    }
    // Opening makes the shared-memory file, which would take the last space the pupil's budget
    // and carts need.
    if (!RoomFor(path)) throw RecordFailure("less than 1 MiB free; the record is not opened");
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    if (!database.isValid()) {
        QSqlDatabase::removeDatabase(connection_);
        throw RecordFailure("no SQLite driver for Qt SQL");
    }
    database.setDatabaseName(path);
    database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyMilliseconds));
    try {
        if (!database.open()) Fail(path, database.lastError());
        // A year's record takes a fifth of a second to check, so it is checked by the first
        // program of the day; damage found while writing is caught as it happens.
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        const bool checking = check == Check::Daily && CheckedOn(database) != today;
        if (checking) {
            QSqlQuery verdict = Run(database, "PRAGMA quick_check");
            if (!verdict.next() || verdict.value(0).toString() != QLatin1String("ok")) {
                throw DamagedRecord(
                    (path + QStringLiteral(": ") + verdict.value(0).toString()).toStdString());
            }
        }
        // Readers never wait for a writer, and a writer only for another writer. Kept in the
        // file: a program that cannot switch now (another holds the record) finds it switched.
        QSqlQuery(database).exec(QStringLiteral("PRAGMA journal_mode = WAL"));
        Run(database, "PRAGMA foreign_keys = ON");
        BringUpToDate(database);
        if (checking) {
            // Not noted (the record busy), it is checked again by the next program.
            QSqlQuery note(database);
            note.prepare(QStringLiteral("INSERT OR REPLACE INTO notes (key, value) VALUES (?, ?)"));
            note.addBindValue(QString::fromLatin1(kCheckedOn));
            note.addBindValue(today);
            note.exec();
        }
    } catch (...) {
        database = QSqlDatabase();
        CloseConnection(connection_);
        throw;
    }
}

RecordStore::~RecordStore() { CloseConnection(connection_); }

void RecordStore::AddTrip(const TripStart& trip) {
    static const QString insert =
        QStringLiteral("INSERT OR IGNORE INTO trips (%1) VALUES (%2)")
            .arg(InsertColumns(TripColumns(), kHere), InsertPlaceholders(TripColumns(), kHere));
    Run(QSqlDatabase::database(connection_, false), insert,
        InsertValues(TripColumns(), kHere, trip));
}

void RecordStore::AddEvent(const EventRow& event) {
    static const QString insert =
        QStringLiteral(
            "INSERT OR IGNORE INTO events (%1) SELECT %2 "
            "WHERE NOT EXISTS (SELECT 1 FROM deleted_trips WHERE id = ?)")
            .arg(InsertColumns(EventColumns(), kHere), InsertPlaceholders(EventColumns(), kHere));
    Run(QSqlDatabase::database(connection_, false), insert,
        InsertValues(EventColumns(), kHere, event) << event.tripId);
}

bool RecordStore::AddAll(std::span<const TripStart> trips, std::span<const EventRow> events,
                         const std::function<bool()>& more) {
    // Asked now and then, so that a program told to end is not held by a large file.
    struct Stopped {};
    int added = 0;
    const auto goOn = [&] {
        if (more && ++added % 256 == 0 && !more()) throw Stopped{};
    };
    try {
        Writing(QSqlDatabase::database(connection_, false), [&] {
            for (const TripStart& trip : trips) {
                goOn();
                AddTrip(trip);
            }
            for (const EventRow& event : events) {
                goOn();
                AddEvent(event);
            }
            return 0;
        });
    } catch (const Stopped&) {
        return false;
    }
    return true;
}

bool RecordStore::KnowsTrip(const QString& id) const {
    return FirstInt(Run(QSqlDatabase::database(connection_, false),
                        "SELECT EXISTS (SELECT 1 FROM trips WHERE id = ?) OR "
                        "EXISTS (SELECT 1 FROM deleted_trips WHERE id = ?)",
                        {id, id})) != 0;
}

bool RecordStore::NumberTaken(const EventRow& event) const {
    return FirstInt(Run(QSqlDatabase::database(connection_, false),
                        "SELECT EXISTS (SELECT 1 FROM events WHERE trip_id = ? AND sequence = ? "
                        "AND id <> ?)",
                        {event.tripId, event.sequence, event.id})) != 0;
}

std::vector<TripStart> RecordStore::Trips() const {
    QSqlQuery query = Run(QSqlDatabase::database(connection_, false),
                          kTripColumns + QStringLiteral("ORDER BY t.started_at, t.id"));
    return ReadTrips(query);
}

std::vector<EventRow> RecordStore::Events() const {
    QSqlQuery query =
        Run(QSqlDatabase::database(connection_, false),
            kEventColumns + QStringLiteral("ORDER BY t.started_at, t.id, e.sequence"));
    return ReadEvents(query);
}

void RecordStore::ReadSince(ReadMark& mark, const RowSink& sink) const {
    QSqlDatabase database = QSqlDatabase::database(connection_, false);
    // One snapshot: no event is read without the trip before it.
    Run(database, "BEGIN");
    try {
        mark.trips = FirstInt(Run(database, "SELECT count(*) FROM trips"));
        // Page by page after the last row seen; the row number comes last in `columns`.
        const auto pages = [&](const QString& columns, qint64& last, const auto& take) {
            const int rowidAt = int(columns.count(QLatin1Char(',')));
            for (bool more = true; more;) {
                QSqlQuery rows = Run(database,
                                     QStringLiteral("SELECT %1 WHERE rowid > ? ORDER BY rowid "
                                                    "LIMIT ?")
                                         .arg(columns),
                                     {last, kReadingPage});
                int count = 0;
                while (rows.next()) {
                    take(rows);
                    last = rows.value(rowidAt).toLongLong();
                    ++count;
                }
                more = count == kReadingPage;
            }
        };
        pages(ColumnList(TripColumns(), kHere) + QStringLiteral(", rowid FROM trips"), mark.trip,
              [&](const QSqlQuery& row) { sink.trip(TripOf(row)); });
        pages(ColumnList(EventColumns(), kHere) + QStringLiteral(", rowid FROM events"), mark.event,
              [&](const QSqlQuery& row) { sink.event(EventOf(row)); });
        Run(database, "COMMIT");
    } catch (...) {
        QSqlQuery(database).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

std::vector<QString> RecordStore::TripIds(const QDateTime& since) const {
    const QSqlDatabase database = QSqlDatabase::database(connection_, false);
    // Compared as times, not as text: the offsets in the record may differ.
    QSqlQuery query = since.isValid()
                          ? Run(database,
                                "SELECT id FROM trips WHERE julianday(started_at) >= julianday(?) "
                                "ORDER BY started_at, id",
                                {Stamp(since)})
                          : Run(database, "SELECT id FROM trips ORDER BY started_at, id");
    return ReadFirstColumn(query);
}

std::vector<TripRecord> RecordStore::TripsWithEvents(const std::vector<QString>& ids) const {
    const QSqlDatabase database = QSqlDatabase::database(connection_, false);
    return TripsInPages(ids, [&](const std::vector<QString>& page, auto& trips, auto& events) {
        const QString marks =
            QStringLiteral("?,").repeated(static_cast<int>(page.size())).chopped(1);
        const QVariantList values(page.begin(), page.end());
        QSqlQuery tripRows =
            Run(database, kTripColumns + QStringLiteral("WHERE t.id IN (%1)").arg(marks), values);
        trips = ReadTrips(tripRows);
        QSqlQuery eventRows = Run(
            database,
            kEventColumns +
                QStringLiteral("WHERE e.trip_id IN (%1) ORDER BY e.trip_id, e.sequence").arg(marks),
            values);
        events = ReadEvents(eventRows);
    });
}

std::vector<UnsentTrip> RecordStore::Unsent(int most) const {
    QSqlDatabase database = QSqlDatabase::database(connection_, false);
    // One read transaction: an event and its trip, written in between two reads, never come
    // apart.
    Run(database, "BEGIN");
    std::vector<UnsentTrip> unsent;
    try {
        {
            QSqlQuery trips = Run(database,
                                  kTripColumns + QStringLiteral("WHERE t.id IN (SELECT trip_id "
                                                                "FROM outbox) ORDER BY "
                                                                "t.started_at, t.id LIMIT ?"),
                                  {most});
            for (TripStart& trip : ReadTrips(trips)) unsent.push_back({std::move(trip), {}});
        }
        for (UnsentTrip& trip : unsent) {
            QSqlQuery events =
                Run(database,
                    kEventColumns + QStringLiteral("JOIN outbox o ON o.id = e.id "
                                                   "WHERE e.trip_id = ? ORDER BY e.sequence"),
                    {trip.start.id});
            trip.events = ReadEvents(events);
        }
        Run(database, "COMMIT");
    } catch (...) {
        QSqlQuery(database).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
    return unsent;
}

void RecordStore::MarkSent(const std::vector<QString>& ids) {
    const QSqlDatabase database = QSqlDatabase::database(connection_, false);
    Writing(database, [&] {
        for (const QString& id : ids) Run(database, "DELETE FROM outbox WHERE id = ?", {id});
        return 0;
    });
}

void RecordStore::SetAside(const std::vector<RowRefusal>& rows) {
    const QSqlDatabase database = QSqlDatabase::database(connection_, false);
    Writing(database, [&] {
        for (const RowRefusal& row : rows) {
            Run(database,
                "INSERT OR REPLACE INTO set_aside (id, trip_id, reason) "
                "SELECT id, trip_id, ? FROM outbox WHERE id = ?",
                {row.reason, row.id});
            Run(database, "DELETE FROM outbox WHERE id = ?", {row.id});
        }
        return 0;
    });
}

bool RecordStore::IsSetAside(const QString& id) const {
    return FirstInt(Run(QSqlDatabase::database(connection_, false),
                        "SELECT EXISTS (SELECT 1 FROM set_aside WHERE id = ?)", {id})) != 0;
}

QString RecordStore::Version() const {
    QSqlQuery query = Run(QSqlDatabase::database(connection_, false),
                          "SELECT (SELECT count(*) FROM trips), (SELECT count(*) FROM events), "
                          "(SELECT max(rowid) FROM events)");
    return FirstRowJoined(query);
}

int RecordStore::UnsentCount() const {
    return FirstInt(Run(QSqlDatabase::database(connection_, false),
                        "SELECT count(*) FROM outbox o WHERE EXISTS "
                        "(SELECT 1 FROM trips t WHERE t.id = o.trip_id)"));
}

int RecordStore::RemoveTrips(const std::vector<QString>& ids) {
    const QSqlDatabase database = QSqlDatabase::database(connection_, false);
    return Writing(database, [&] {
        int removed = 0;
        for (const QString& id : ids) {
            Run(database, "INSERT OR IGNORE INTO deleted_trips (id) VALUES (?)", {id});
            Run(database, "DELETE FROM outbox WHERE trip_id = ?", {id});
            Run(database, "DELETE FROM set_aside WHERE trip_id = ?", {id});
            Run(database, "DELETE FROM events WHERE trip_id = ?", {id});
            removed += Run(database, "DELETE FROM trips WHERE id = ?", {id}).numRowsAffected();
        }
        return removed;
    });
}

int RecordStore::DeletePupil(const QString& pupil) {
    QSqlQuery query = Run(QSqlDatabase::database(connection_, false),
                          "SELECT id FROM trips WHERE pupil = ?", {pupil});
    return RemoveTrips(ReadFirstColumn(query));
}

int RecordStore::DeleteTripsBefore(const QString& pupilDigest, const QDateTime& before) {
    std::vector<QString> ids;
    for (const TripStart& trip : Trips()) {
        if (trip.started < before && PupilDigest(trip.pupil) == pupilDigest) {
            ids.push_back(trip.id);
        }
    }
    return ids.empty() ? 0 : RemoveTrips(ids);
}

std::vector<ClassPupil> RecordStore::ClassPupils() const {
    return ReadClassPupils(QSqlDatabase::database(connection_, false), Fail);
}

void RecordStore::SaveClassPupils(const std::vector<ClassPupil>& pupils) {
    Keep(connection_, pupils, WriteClassPupils);
}

RosterMemory RecordStore::Roster() const {
    return ReadRosterMemory(QSqlDatabase::database(connection_, false), "notes", Fail);
}

void RecordStore::SaveClassPupils(const std::vector<ClassPupil>& pupils,
                                  const RosterMemory& roster) {
    const QSqlDatabase database = QSqlDatabase::database(connection_, false);
    Writing(database, [&] {
        WriteClassPupils(database, pupils, Fail);
        WriteRosterMemory(database, "notes", roster, Fail);
        return 0;
    });
}

void RecordStore::ReplaceClassPupils(const std::vector<ClassPupil>& pupils) {
    const QSqlDatabase database = QSqlDatabase::database(connection_, false);
    Writing(database, [&] {
        Run(database, "DELETE FROM class_pupils");
        WriteClassPupils(database, pupils, Fail);
        return 0;
    });
}

std::vector<ErrandCard> RecordStore::ErrandCards() const {
    return ReadErrandCards(QSqlDatabase::database(connection_, false), Fail);
}

void RecordStore::SaveErrandCards(const std::vector<ErrandCard>& cards) {
    Keep(connection_, cards, WriteErrandCards);
}

std::vector<RegisterLevel> RecordStore::RegisterLevels() const {
    return ReadRegisterLevels(QSqlDatabase::database(connection_, false), Fail);
}

void RecordStore::SaveRegisterLevels(const std::vector<RegisterLevel>& levels) {
    Keep(connection_, levels, WriteRegisterLevels);
}

void RecordStore::ReplacePractice(const std::vector<ErrandCard>& cards,
                                  const std::vector<RegisterLevel>& levels) {
    const QSqlDatabase database = QSqlDatabase::database(connection_, false);
    Writing(database, [&] {
        Run(database, "DELETE FROM errand_cards");
        Run(database, "DELETE FROM register_levels");
        WriteErrandCards(database, cards, Fail);
        WriteRegisterLevels(database, levels, Fail);
        return 0;
    });
}

std::set<QString> RecordStore::ErrandCardsDone(const QString& pupil, const QString& pupilId) const {
    // The pupil's trips first (a few hundred in a year), then each one's events by the trip's
    // index: a shop starting never reads the year's events.
    const bool byId = !pupilId.isEmpty();
    QSqlQuery rows = Run(QSqlDatabase::database(connection_, false),
                         byId ? "SELECT e.detail FROM trips t CROSS JOIN events e "
                                "ON e.trip_id = t.id WHERE t.pupil_id = ? AND e.kind = ?"
                              : "SELECT e.detail FROM trips t CROSS JOIN events e "
                                "ON e.trip_id = t.id WHERE t.pupil = ? AND e.kind = ?",
                         {byId ? pupilId : pupil, trip_events::kErrandChecked});
    std::set<QString> done;
    while (rows.next()) {
        const QJsonObject detail =
            QJsonDocument::fromJson(rows.value(0).toString().toUtf8()).object();
        if (detail.value(QStringLiteral("matched")).toBool()) {
            done.insert(detail.value(QStringLiteral("card")).toString());
        }
    }
    return done;
}

QString RecordStore::Note(const QString& key) const {
    QSqlQuery query = Run(QSqlDatabase::database(connection_, false),
                          "SELECT value FROM notes WHERE key = ?", {key});
    return query.next() ? query.value(0).toString() : QString();
}

void RecordStore::SetNote(const QString& key, const QString& value) {
    Run(QSqlDatabase::database(connection_, false),
        "INSERT OR REPLACE INTO notes (key, value) VALUES (?, ?)", {key, value});
}

QString PupilDigest(const QString& pupil) {
    return QString::fromLatin1(
        QCryptographicHash::hash(pupil.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString MoveDamagedRecordAside(const QString& path) {
    QString base = path;
    if (base.endsWith(QStringLiteral(".sqlite"))) base.chop(7);
    const QString aside =
        base + QStringLiteral("-damaged-") +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss")) +
        QStringLiteral(".sqlite");
    // The WAL holds the newest part of the record and goes with it; the shared-memory index is
    // rebuilt from it.
    const QStringList files = DatabaseFiles(path);
    const QStringList moved = DatabaseFiles(aside);
    for (int i = 0; i < files.size(); ++i) {
        if (files[i].endsWith(QStringLiteral("-shm"))) {
            QFile::remove(files[i]);
        } else if (QFile::exists(files[i])) {
            QFile::rename(files[i], moved[i]);
        }
    }
    return aside;
}

}  // namespace minaton
