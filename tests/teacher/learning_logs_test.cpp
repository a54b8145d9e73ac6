// The learning logs: every statement of a year's kinds of event passes the validation library
// learning record stores use, and a statement keeps its event's id however often it is written.
#include "teacher/desk/learning_logs.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>
#include <set>

#include "record/store/record_store.h"
#include "record/store/trip_recorder.h"
#include "record/trips/trip_events.h"
#include "tests/support/sample_trips.h"
#include "tests/support/work_dir.h"

namespace minaton {
namespace {

namespace events = trip_events;

// Every statement's actor account must carry this value back unchanged, and IsHomePage must accept
// it, as the last test checks.
const QString kHomePage = QStringLiteral("https://school.example.jp/");

// Two trips: one of a pupil of the class list through every kind of event, one of a pupil
// known by name alone that was cut off.
std::vector<TripRecord> Trips() {
    {
        // Both recorders live only inside this block, so they are gone before RecordStore opens
        // the same kRecordFile below.
        TripRecorder listed(kRecordFile, QStringLiteral("grocer"),
                            PupilOnTrip(QStringLiteral("山田 太郎"), QStringLiteral("s-001")),
                            QStringLiteral("pc1"));
        // A refused budget gives no statement: the id loop in the test skips kBudgetRefused, and
        // none of the eight statements counted there is one.
        listed.Note(events::BudgetRefused(QStringLiteral("abc")));
        listed.Note(events::BudgetSet(1000));
        // Leaving a category becomes the "exited" statement, with the typed quantity "2" for 【りんご】
        // against a bill of 240.
        listed.Note(events::CategoryLeft(QStringLiteral("Form3"), QStringLiteral("果物"),
                                         {{QStringLiteral("【りんご】"), QStringLiteral("2")}}, 240,
                                         QStringLiteral("Form2")));
        // A payment short of the 240 bill, then 1000 handed with 760 change (1000 − 240 = 760).
        // These become the two "answered" statements, success false then true.
        listed.Note(events::Payment({{1000, QStringLiteral("")}, {100, QStringLiteral("1")}}, 100,
                                    240, events::kNotEnough, 0));
        listed.Note(
            events::Payment({{1000, QStringLiteral("1")}}, 1000, 240, events::kChange, 760));
        listed.Note(events::TripEnded(true, QStringLiteral("終わり")));
        // A pupil known by name alone, with no id; its statements name the actor by this recorded
        // name.
        TripRecorder byName(kRecordFile, QStringLiteral("diner"), QStringLiteral("はなこ"),
                            QStringLiteral("pc2"));
        // A trip ended with false becomes "terminated", where the first trip's true became
        // "completed".
        byName.Note(events::TripEnded(false, QStringLiteral("エラー")));
    }
    RecordStore store(kRecordFile);
    // Reads back every trip in the file, events included, as the log writer would get them.
    std::vector<TripRecord> trips = store.TripsWithEvents(store.TripIds());
    // Begun in the same millisecond, they may be read in either order.
    std::sort(trips.begin(), trips.end(),
              [](const TripRecord& a, const TripRecord& b) { return a.start.shop > b.start.shop; });
    // The sort is on shop, descending, so "grocer" comes before "diner". Statements 0–5 are then
    // the listed pupil's and 6–7 はなこ's, as the indexes in the test assume.
    return trips;
}

// Writes all trips in one Add into a new LearningLogFile and reads the file back as one array. The
// class list gives s-001 the name 佐藤 太郎 rather than the recorded 山田 太郎, so the actor's name shows
// which source the file uses.
QJsonArray Written(const std::vector<TripRecord>& trips, const QString& path) {
    LearningLogFile logs(path, kHomePage,
                         {{QStringLiteral("s-001"),
                           QStringLiteral("佐藤 太郎"),
                           {},
                           QStringLiteral("dog"),
                           {},
                           0,
                           false}});
    // An explicit copy is handed over, so the caller's trips stay whole for the second write.
    logs.Add(std::vector<TripRecord>(trips));
    QString problem;
    // EXPECT rather than ASSERT, so a failed Finish still reads the file and returns whatever
    // array it holds.
    EXPECT_TRUE(logs.Finish(&problem)) << problem.toStdString();
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(file.readAll()).array();
}

// Two writes of the same trips must give equal arrays, ids included, so every id must come from
// the recorded events and not be made fresh on each write.
TEST(LearningLogs, EveryStatementPassesTheStoresValidatorAndKeepsItsIdWhenWrittenAgain) {
    testing::WorkDir dir;
    const std::vector<TripRecord> trips = Trips();
    const QJsonArray first = Written(trips, QStringLiteral("logs.json"));
    const QJsonArray second = Written(trips, QStringLiteral("again.json"));
    // Start, budget, category, two payments and the end; the other trip's start and end.
    ASSERT_EQ(first.size(), 8);
    EXPECT_EQ(first, second);

    // The expected ids are each trip's start id plus every event id except refused budgets.
    std::set<QString> ids, expected;
    for (const TripRecord& trip : trips) {
        expected.insert(trip.start.id);
        for (const EventRow& event : trip.events) {
            if (event.kind != events::kBudgetRefused) expected.insert(event.id);
        }
    }
    std::vector<QString> verbs;
    for (const QJsonValue& value : first) {
        const QJsonObject statement = value.toObject();
        ids.insert(statement.value(QStringLiteral("id")).toString());
        // Only the last path segment of the verb IRI is kept, e.g. ".../answered" gives
        // "answered".
        verbs.push_back(statement[QStringLiteral("verb")][QStringLiteral("id")].toString().section(
            QLatin1Char('/'), -1));
        const QJsonObject account =
            statement[QStringLiteral("actor")][QStringLiteral("account")].toObject();
        EXPECT_EQ(account.value(QStringLiteral("homePage")).toString(), kHomePage);
        // Milliseconds are required, followed by either a numeric offset or Z.
        EXPECT_TRUE(statement.value(QStringLiteral("timestamp"))
                        .toString()
                        .contains(QRegularExpression(QStringLiteral(
                            "T\\d\\d:\\d\\d:\\d\\d\\.\\d{3}([+-]\\d\\d:\\d\\d|Z)$"))))
            << "with its time zone";
    }
    // Equal sets mean no statement invented an id and none of the expected ids went unused.
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(verbs, (std::vector<QString>{"initialized", "set-budget", "exited", "answered",
                                           "answered", "completed", "initialized", "terminated"}));
    // The pupil of the list by their id and today's name; the other by the name recorded.
    const auto actor = [&](int statement) {
        return first[statement][QStringLiteral("actor")].toObject();
    };
    const auto account = [&](int statement) {
        return actor(statement)[QStringLiteral("account")][QStringLiteral("name")].toString();
    };
    // Statement 0 takes the class list's current name, not the 山田 太郎 the recorder saw.
    EXPECT_EQ(actor(0)[QStringLiteral("name")].toString(), QStringLiteral("佐藤 太郎"));
    // The account name of the listed pupil is their id, s-001.
    EXPECT_EQ(account(5), QStringLiteral("s-001"));
    EXPECT_EQ(account(6), QStringLiteral("はなこ"));
    // The payments: not enough, then right, with the amounts.
    EXPECT_FALSE(first[3][QStringLiteral("result")][QStringLiteral("success")].toBool());
    const QJsonObject paid = first[4][QStringLiteral("result")].toObject();
    EXPECT_TRUE(paid[QStringLiteral("success")].toBool());
    // Extension keys are kLogIri followed by "extensions/", the same form ExtensionKey builds
    // below.
    EXPECT_EQ(
        paid[QStringLiteral("extensions")][kLogIri + QStringLiteral("extensions/change")].toInt(),
        760);

    // "logs.json" is relative, so node reads the copy Written put in the WorkDir, which is the
    // current directory. The check must exit 0 within 60 seconds.
    QProcess check;
    check.start(QStringLiteral("node"),
                {QStringLiteral(MINATON_XAPI_CHECK), QStringLiteral("logs.json")});
    ASSERT_TRUE(check.waitForFinished(60000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString()
                                   << check.readAllStandardOutput().toStdString();
}

// Each trip as a lot of its own; the file's statements, one a line, each checked to be in the
// very form QJsonDocument writes, which the file has always had.
std::vector<QJsonObject> WrittenInLots(const std::vector<TripRecord>& trips,
                                       const std::vector<ClassPupil>& list = {}) {
    // Each trip goes into its own Add, so statements come out in trip order, one lot after
    // another.
    const QString path = QStringLiteral("lots.json");
    LearningLogFile logs(path, kHomePage, list);
    for (const TripRecord& trip : trips) logs.Add({trip});
    QString problem;
    EXPECT_TRUE(logs.Finish(&problem)) << problem.toStdString();
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray all = file.readAll();
    // The file must start with "[\n" and end with "\n]\n". mid(2, size − 5) drops those five
    // bytes, so "[\n{a},\n{b}\n]\n" leaves "{a},\n{b}", one statement a line.
    EXPECT_TRUE(all.startsWith("[\n") && all.endsWith("\n]\n"));
    // Parsed whole, the file is a single array with as many statements as Statements() reports.
    EXPECT_EQ(QJsonDocument::fromJson(all).array().size(), logs.Statements()) << "one array";
    std::vector<QJsonObject> statements;
    for (QByteArray line : all.mid(2, all.size() - 5).split('\n')) {
        if (line.endsWith(',')) line.chop(1);
        const QJsonDocument read = QJsonDocument::fromJson(line);
        // Each line must equal Qt's own compact writing of what it parses to, byte for byte, not
        // merely parse to the same value.
        EXPECT_EQ(read.toJson(QJsonDocument::Compact), line);
        statements.push_back(read.object());
    }
    return statements;
}

// Builds the key of one extension, e.g. "counts" gives kLogIri + "extensions/counts".
QString ExtensionKey(const char* name) { return kLogIri + QStringLiteral("extensions/") + name; }

// Every text field of a statement must come back equal after being written and parsed, even
// quotes, control characters, non-BMP characters, unpaired surrogates and the empty string.
TEST(LearningLogs, AwkwardTextComesBackWholeFromEveryPlaceItIsWritten) {
    testing::WorkDir dir;
    const std::vector<QString> awkward = {
        QStringLiteral("say \"hi\""),
        QStringLiteral("back\\slash/slash"),
        QStringLiteral("tab\tline\ncr\rbs\bff\f"),
        QString(QChar(0x01)) + QChar(0x1f) + QChar(0x7f),
        QStringLiteral("😀𠮷 山田\u2028é"),
        QString(QChar(0xd83d)),                                  // a high surrogate at the end
        QString(QChar(0xd83d)) + QStringLiteral("x"),            // one with no low after it
        QString(QChar(0xde00)) + QStringLiteral("y"),            // a low one alone
        QString(QChar(0xde00)) + QChar(0xd83d) + QChar(0xde00),  // a low, then a pair
        QString(),
    };
    std::vector<TripRecord> trips;
    for (const QString& text : awkward) {
        // The trip id counts the trips pushed so far, and two are pushed per text, so the ids run
        // t0, t2, t4…
        TripRecord trip = testing::Trip(
            {events::CategoryLeft(text, text, {{text, text}}, 240, QStringLiteral("Form2")),
             events::Payment({{1000, text}}, 1000, 240, events::kExact, 0)},
            testing::kMorning, QStringLiteral("t%1").arg(trips.size()));
        trip.start.pupil = text;
        trip.start.computer = text;
        trip.start.shop = text;
        trips.push_back(trip);
        // And as the record would hold the detail, where its text is read too.
        for (EventRow& event : trip.events) {
            event.detailText =
                QString::fromUtf8(QJsonDocument(event.detail).toJson(QJsonDocument::Compact));
        }
        trip.start.id += QStringLiteral("-read");
        trips.push_back(trip);
    }
    const std::vector<QJsonObject> statements = WrittenInLots(trips);
    // These trips have no end event, so each gives three statements: start, category and payment.
    ASSERT_EQ(statements.size(), 3 * trips.size());
    for (std::size_t i = 0; i < trips.size(); ++i) {
        const QString& text = trips[i].start.pupil;
        const QJsonObject& start = statements[3 * i];
        const QJsonObject& category = statements[3 * i + 1];
        const QJsonObject& payment = statements[3 * i + 2];
        // The pretty-printed category statement is kept to show in failure messages.
        const std::string seen = QJsonDocument(category).toJson().toStdString();
        // Matching ids show the statements keep the order of the trips.
        EXPECT_EQ(start[QStringLiteral("id")].toString(), trips[i].start.id) << "in order";
        EXPECT_EQ(start[QStringLiteral("actor")][QStringLiteral("name")].toString(), text) << seen;
        EXPECT_EQ(start[QStringLiteral("actor")][QStringLiteral("account")][QStringLiteral("name")]
                      .toString(),
                  text);
        EXPECT_EQ(
            start[QStringLiteral("context")][QStringLiteral("extensions")][ExtensionKey("computer")]
                .toString(),
            text);
        EXPECT_EQ(start[QStringLiteral("object")][QStringLiteral("definition")]
                       [QStringLiteral("name")][QStringLiteral("ja-JP")]
                           .toString(),
                  text)
            << "a shop of no program's name goes by it";
        EXPECT_EQ(category[QStringLiteral("object")][QStringLiteral("definition")]
                          [QStringLiteral("name")][QStringLiteral("ja-JP")]
                              .toString(),
                  text)
            << seen;
        const QJsonValue item = category[QStringLiteral("result")][QStringLiteral("extensions")]
                                        [ExtensionKey("quantities")][0];
        EXPECT_EQ(item[QStringLiteral("item")].toString(), text) << seen;
        EXPECT_EQ(item[QStringLiteral("typed")].toString(), text) << seen;
        EXPECT_EQ(payment[QStringLiteral("result")][QStringLiteral("extensions")]
                         [ExtensionKey("counts")][0][QStringLiteral("typed")]
                             .toString(),
                  text);
    }
}

// A payment's result extensions must be exactly Qt's compact writing of the parsed detail's
// handed, bill, change, outcome and counts. The spacing, key order, escapes or number forms of the
// stored text must not matter.
TEST(LearningLogs, APaymentsAmountsAreWrittenAsQtWritesThemWhateverTextTheRecordHolds) {
    testing::WorkDir dir;
    // As this computer's record holds a detail and as a server's jsonb gives it back; then texts
    // Qt reads into something it writes otherwise, one thing each; then texts it writes as they
    // are.
    const std::vector<QByteArray> texts = {
        R"({"bill":1880,"change":120,"counts":[{"typed":"","yen":1},{"typed":"2","yen":1000}],"handed":2000,"outcome":"change"})",
        R"({"bill": 1880, "change": 120, "counts": [{"yen": 1, "typed": ""}], "handed": 2000, "outcome": "change"})",
        R"({"bill":1.0,"outcome":"exact"})",
        R"({"handed":1e3,"outcome":"exact"})",
        R"({"change":-0,"outcome":"exact"})",
        R"({"bill":12345678901234567890,"outcome":"exact"})",
        R"({"counts":[{"typed":"\u0031","yen":1}],"outcome":"exact"})",
        R"({"counts":[{"typed":"\/","yen":1}],"outcome":"exact"})",
        R"({"counts":[{"yen":1,"typed":""}],"outcome":"exact"})",
        R"({"bill":1,"bill":2,"outcome":"exact"})",
        R"({"bill":1} and more)",
        "{\"outcome\":\"raw\ttab\"}",
        R"({"bill":1234567890123456,"change":123456789012345,"handed":0.1,"outcome":"exact"})",
        R"({"counts":[{"b":1,"a":{"d":null,"c":[true,false,[]]}}],"outcome":"a\"b\\c"})",
        R"({"counts":[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]],"outcome":"exact"})",
        R"({"counts":[{"typed":"２枚😀","yen":1}],"outcome":"exact"})",
        R"({"handed":2000})",
        R"({})",
    };
    std::vector<TripRecord> trips;
    std::vector<QJsonObject> details;
    for (const QByteArray& text : texts) {
        // The payment's own arguments are overwritten just below, so the statement is built from
        // detailText and detail alone.
        TripRecord trip = testing::Trip({events::Payment({}, 0, 0, events::kExact, 0)},
                                        testing::kMorning, QStringLiteral("t%1").arg(trips.size()));
        EventRow& event = trip.events.front();
        event.detailText = QString::fromUtf8(text);
        // The expected object is what Qt parses from the text. For text it cannot parse, that is
        // whatever fromJson(...).object() gives.
        event.detail = QJsonDocument::fromJson(text).object();
        details.push_back(event.detail);
        trips.push_back(trip);
    }
    // A lone surrogate in the text read, and a detail with no text (a pending file's).
    TripRecord lone = trips.front();
    lone.start.id = QStringLiteral("lone");
    lone.events.front().detailText =
        QStringLiteral(R"({"outcome":"a)") + QChar(0xd800) + QStringLiteral(R"("})");
    // The expected detail is whatever Qt reads back from that text's UTF-8, lone surrogate and
    // all.
    lone.events.front().detail =
        QJsonDocument::fromJson(lone.events.front().detailText.toUtf8()).object();
    details.push_back(lone.events.front().detail);
    trips.push_back(lone);
    TripRecord noText = trips.front();
    noText.start.id = QStringLiteral("no-text");
    noText.events.front().detailText.clear();
    // With no text, only these values can be written, among them 1e20 and 0.5, which the expected
    // side writes the Qt way too.
    noText.events.front().detail = {{QStringLiteral("handed"), 1e20},
                                    {QStringLiteral("bill"), 0.5},
                                    {QStringLiteral("change"), 3.0},
                                    {QStringLiteral("outcome"), QStringLiteral("exact")}};
    details.push_back(noText.events.front().detail);
    trips.push_back(noText);

    const std::vector<QJsonObject> statements = WrittenInLots(trips);
    // Two statements each: the start, then the payment.
    ASSERT_EQ(statements.size(), 2 * trips.size());
    for (std::size_t i = 0; i < trips.size(); ++i) {
        QJsonObject amounts;
        // Fields absent from the detail are left out, so {"handed":2000} expects only the handed
        // key. QJsonObject keeps its keys sorted, so insertion order here does not matter.
        for (const char* field : {"handed", "bill", "change", "outcome", "counts"}) {
            const QJsonValue value = details[i].value(QLatin1String(field));
            if (!value.isUndefined()) amounts.insert(ExtensionKey(field), value);
        }
        const QByteArray expected = QJsonDocument(amounts).toJson(QJsonDocument::Compact);
        const QJsonObject written =
            statements[2 * i + 1][QStringLiteral("result")][QStringLiteral("extensions")]
                .toObject();
        EXPECT_EQ(QJsonDocument(written).toJson(QJsonDocument::Compact), expected)
            << trips[i].events.front().detailText.toStdString();
        // Success exactly when the outcome is kExact or kChange; a detail with no outcome, like
        // {}, expects false.
        EXPECT_EQ(
            statements[2 * i + 1][QStringLiteral("result")][QStringLiteral("success")].toBool(),
            details[i].value(QStringLiteral("outcome")).toString() == events::kExact ||
                details[i].value(QStringLiteral("outcome")).toString() == events::kChange);
    }
}

// Both the start statement and the event's statement must give the same time, to the millisecond,
// with its offset.
TEST(LearningLogs, TimesAreWrittenToTheMillisecondWithTheirOffset) {
    testing::WorkDir dir;
    struct Case {
        QDateTime at;
        // An empty string expects an empty timestamp, as for the invalid QDateTime.
        const char* written;  // null: as Qt writes it
    };
    const std::vector<Case> cases = {
        {QDateTime(QDate(2026, 3, 10), QTime(9, 0, 55, 673), QTimeZone::utc()),
         "2026-03-10T09:00:55.673Z"},
        {QDateTime(QDate(2026, 12, 13), QTime(10, 0), QTimeZone(9 * 3600)),
         "2026-12-13T10:00:00.000+09:00"},
        {QDateTime(QDate(2027, 2, 28), QTime(23, 59, 59, 999), QTimeZone(-(3 * 3600 + 1800))),
         "2027-02-28T23:59:59.999-03:30"},
        {QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 1), QTimeZone::utc()),
         "1969-12-31T23:59:59.001Z"},
        {QDateTime(QDate(1600, 2, 29), QTime(0, 0, 0, 10), QTimeZone(-8 * 3600)),
         "1600-02-29T00:00:00.010-08:00"},
        {QDateTime(QDate(2024, 2, 29), QTime(12, 30), QTimeZone(5 * 3600 + 45 * 60)),
         "2024-02-29T12:30:00.000+05:45"},
        {testing::kMorning, nullptr},
        {QDateTime(QDate(2026, 3, 29), QTime(2, 30), QTimeZone("Europe/Berlin")), nullptr},
        {QDateTime(QDate(2026, 12, 13), QTime(10, 0), QTimeZone(9 * 3600 + 30)), nullptr},
        {QDateTime(QDate(999, 12, 31), QTime(23, 0), QTimeZone::utc()), nullptr},
        {QDateTime(QDate(10000, 1, 1), QTime(0, 0), QTimeZone::utc()), nullptr},
        {QDateTime(), ""},
    };
    std::vector<TripRecord> trips;
    for (const Case& one : cases) {
        TripRecord trip = testing::Trip({events::BudgetSet(500)}, testing::kMorning,
                                        QStringLiteral("t%1").arg(trips.size()));
        // Start and event share the same time, so both statements of a trip expect the same text.
        trip.start.started = one.at;
        trip.events.front().at = one.at;
        trips.push_back(trip);
    }
    const std::vector<QJsonObject> statements = WrittenInLots(trips);
    ASSERT_EQ(statements.size(), 2 * cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const QDateTime& at = cases[i].at;
        // For the null cases (a named zone, an offset with leftover seconds, years outside four
        // digits), the time is moved to its own fixed offset and printed by Qt, rather than
        // compared to a fixed string.
        const QString expected =
            cases[i].written != nullptr
                ? QString::fromLatin1(cases[i].written)
                : at.toOffsetFromUtc(at.offsetFromUtc()).toString(Qt::ISODateWithMs);
        EXPECT_EQ(statements[2 * i][QStringLiteral("timestamp")].toString(), expected)
            << at.toString(Qt::ISODateWithMs).toStdString();
        EXPECT_EQ(statements[2 * i + 1][QStringLiteral("timestamp")].toString(), expected);
    }
}

// Builds a statement wrong in id, verb id, timestamp and homePage. The check must exit 1 and name
// each of those fields on stderr.
TEST(LearningLogs, TheValidatorRefusesAStatementItShould) {
    // The check above is only worth something if this one fails it.
    testing::WorkDir dir;
    QFile file(QStringLiteral("bad.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"([{"id":"not-a-uuid","actor":{"account":{"homePage":"school","name":"a"}},
                   "verb":{"id":"answered"},"object":{"id":"x"},"timestamp":"yesterday"}])");
    file.close();
    QProcess check;
    check.start(QStringLiteral("node"),
                {QStringLiteral(MINATON_XAPI_CHECK), QStringLiteral("bad.json")});
    ASSERT_TRUE(check.waitForFinished(60000));
    // Exit code 1, not just nonzero, so a crashed or missing script does not pass for a refusal.
    EXPECT_EQ(check.exitCode(), 1);
    const QString said = QString::fromUtf8(check.readAllStandardError());
    for (const char* path : {"id", "verb.id", "timestamp", "homePage"}) {
        EXPECT_TRUE(said.contains(QString::fromLatin1(path))) << path;
    }
}

// http and https with a host pass, with or without a trailing slash. An empty string, a bare host,
// mailto, a scheme with no host and a file address all fail.
TEST(LearningLogs, TheSchoolsHomePageMustBeAWebAddress) {
    EXPECT_TRUE(IsHomePage(kHomePage));
    EXPECT_TRUE(IsHomePage(QStringLiteral("http://school.example.jp")));
    for (const char* wrong : {"", "school.example.jp", "mailto:office@school.example.jp",
                              "https://", "file:///etc/passwd"}) {
        EXPECT_FALSE(IsHomePage(QString::fromLatin1(wrong))) << wrong;
    }
}

}  // namespace
}  // namespace minaton
