// The learning logs: every statement of a year's kinds of event passes the validation library
// learning record stores use, and a statement keeps its event's id however often it is written.
#include "teacher/desk/learning_logs.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <set>

#include "record/store/record_store.h"
#include "record/store/trip_recorder.h"
#include "record/trips/trip_events.h"
#include "tests/support/work_dir.h"

namespace minaton {
namespace {

namespace events = trip_events;

const QString kHomePage = QStringLiteral("https://school.example.jp/");

// Two trips: one of a pupil of the class list through every kind of event, one of a pupil
// known by name alone that was cut off.
std::vector<TripRecord> Trips() {
    {
        TripRecorder listed(kRecordFile, QStringLiteral("grocer"),
                            PupilOnTrip(QStringLiteral("山田 太郎"), QStringLiteral("s-001")),
                            QStringLiteral("pc1"));
        listed.Note(events::BudgetRefused(QStringLiteral("abc")));
        listed.Note(events::BudgetSet(1000));
        listed.Note(events::CategoryLeft(QStringLiteral("Form3"), QStringLiteral("果物"),
                                         {{QStringLiteral("【りんご】"), QStringLiteral("2")}}, 240,
                                         QStringLiteral("Form2")));
        listed.Note(events::Payment({{1000, QStringLiteral("")}, {100, QStringLiteral("1")}}, 100,
                                    240, events::kNotEnough, 0));
        listed.Note(
            events::Payment({{1000, QStringLiteral("1")}}, 1000, 240, events::kChange, 760));
        listed.Note(events::TripEnded(true, QStringLiteral("終わり")));
        TripRecorder byName(kRecordFile, QStringLiteral("diner"), QStringLiteral("はなこ"),
                            QStringLiteral("pc2"));
        byName.Note(events::TripEnded(false, QStringLiteral("エラー")));
    }
    RecordStore store(kRecordFile);
    std::vector<TripRecord> trips = store.TripsWithEvents(store.TripIds());
    // Begun in the same millisecond, they may be read in either order.
    std::sort(trips.begin(), trips.end(),
              [](const TripRecord& a, const TripRecord& b) { return a.start.shop > b.start.shop; });
    return trips;
}

QJsonArray Written(const std::vector<TripRecord>& trips, const QString& path) {
    LearningLogFile logs(path, kHomePage,
                         {{QStringLiteral("s-001"),
                           QStringLiteral("佐藤 太郎"),
                           {},
                           QStringLiteral("dog"),
                           {},
                           0,
                           false}});
    logs.Add(trips);
    QString problem;
    EXPECT_TRUE(logs.Finish(&problem)) << problem.toStdString();
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(file.readAll()).array();
}

TEST(LearningLogs, EveryStatementPassesTheStoresValidatorAndKeepsItsIdWhenWrittenAgain) {
    testing::WorkDir dir;
    const std::vector<TripRecord> trips = Trips();
    const QJsonArray first = Written(trips, QStringLiteral("logs.json"));
    const QJsonArray second = Written(trips, QStringLiteral("again.json"));
    // Start, budget, category, two payments and the end; the other trip's start and end.
    ASSERT_EQ(first.size(), 8);
    EXPECT_EQ(first, second);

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
        verbs.push_back(statement[QStringLiteral("verb")][QStringLiteral("id")].toString().section(
            QLatin1Char('/'), -1));
        const QJsonObject account =
            statement[QStringLiteral("actor")][QStringLiteral("account")].toObject();
        EXPECT_EQ(account.value(QStringLiteral("homePage")).toString(), kHomePage);
        EXPECT_TRUE(statement.value(QStringLiteral("timestamp"))
                        .toString()
                        .contains(QRegularExpression(QStringLiteral(
                            "T\\d\\d:\\d\\d:\\d\\d\\.\\d{3}([+-]\\d\\d:\\d\\d|Z)$"))))
            << "with its time zone";
    }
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
    EXPECT_EQ(actor(0)[QStringLiteral("name")].toString(), QStringLiteral("佐藤 太郎"));
    EXPECT_EQ(account(5), QStringLiteral("s-001"));
    EXPECT_EQ(account(6), QStringLiteral("はなこ"));
    // The payments: not enough, then right, with the amounts.
    EXPECT_FALSE(first[3][QStringLiteral("result")][QStringLiteral("success")].toBool());
    const QJsonObject paid = first[4][QStringLiteral("result")].toObject();
    EXPECT_TRUE(paid[QStringLiteral("success")].toBool());
    EXPECT_EQ(
        paid[QStringLiteral("extensions")][kLogIri + QStringLiteral("extensions/change")].toInt(),
        760);

    QProcess check;
    check.start(QStringLiteral("node"),
                {QStringLiteral(MINATON_XAPI_CHECK), QStringLiteral("logs.json")});
    ASSERT_TRUE(check.waitForFinished(60000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString()
                                   << check.readAllStandardOutput().toStdString();
}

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
    EXPECT_EQ(check.exitCode(), 1);
    const QString said = QString::fromUtf8(check.readAllStandardError());
    for (const char* path : {"id", "verb.id", "timestamp", "homePage"}) {
        EXPECT_TRUE(said.contains(QString::fromLatin1(path))) << path;
    }
}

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
