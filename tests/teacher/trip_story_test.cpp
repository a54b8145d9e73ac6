// The sentences of a trip's timeline, its summary, and a pupil's weeks.
#include "teacher/desk/trip_story.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <set>

#include "record/trips/trip_events.h"
#include "teacher/desk/teacher_record.h"
#include "tests/support/sample_trips.h"

namespace minaton {
namespace {

using namespace testing;  // the sample trips

// Each case is compared with the whole sentence Sentence gives at sequence 1, so punctuation,
// spacing and the order of the parts are all fixed.
TEST(TripStory, EachEventIsOneSentenceATeacherCanReadAloud) {
    // In the fruit case, the item with an empty quantity is left out, a bare number shows as it
    // is, and text that is not a number is quoted in 「」. An empty selection gets its own sentence.
    // Each payment lists every bill or coin with its count before the total, then says exact,
    // short with the bill, or the change.
    const struct {
        TripEvent event;
        QString sentence;
    } cases[] = {
        {events::BudgetSet(1000), QStringLiteral("予算を 1000 円にしました。")},
        {events::BudgetRefused(QStringLiteral("abc")),
         QStringLiteral("予算に「abc」と入れましたが、受け付けられませんでした。")},
        {events::CategoryLeft(QStringLiteral("Form1"), QStringLiteral("くだもの"),
                              {{QStringLiteral("【りんご】"), QStringLiteral("2")},
                               {QStringLiteral("【なし】"), QString()},
                               {QStringLiteral("【もも】"), QStringLiteral("3こ")}},
                              240, QStringLiteral("Form2")),
         QStringLiteral(
             "「くだもの」の売り場を出ました。【りんご】 2、【もも】 「3こ」（小計 240 円）。")},
        {events::CategoryLeft(QStringLiteral("Form1"), QStringLiteral("やさい"), {}, 0,
                              QStringLiteral("Form2")),
         QStringLiteral("「やさい」の売り場を出ました。何も選んでいません（小計 0 円）。")},
        {events::QuantityRefused(QStringLiteral("Form1"), QStringLiteral("くだもの"),
                                 events::kNegative,
                                 {{QStringLiteral("【りんご】"), QStringLiteral("-1")}}),
         QStringLiteral(
             "「くだもの」でマイナスの数が受け付けられませんでした。【りんご】 「-1」。")},
        {events::OverBudget(1200, 1000),
         QStringLiteral("レジで予算を超えていました（お会計 1200 円、予算 1000 円）。")},
        {events::Payment(Handed({{1000, QStringLiteral("1")}, {100, QStringLiteral("2")}}), 1200,
                         1200, events::kExact, 0),
         QStringLiteral(
             "1000円札 1枚、100円玉 2枚、合わせて 1200 円を出しました。ちょうどでした。")},
        {events::Payment(Handed({{10, QStringLiteral("1")}}), 10, 120, events::kNotEnough, 0),
         QStringLiteral(
             "10円玉 1枚、合わせて 10 円を出しました。足りませんでした（お会計 120 円）。")},
        {events::Payment(Handed({{500, QStringLiteral("1")}}), 500, 240, events::kChange, 260),
         QStringLiteral("500円玉 1枚、合わせて 500 円を出しました。お釣りは 260 円でした。")},
        {events::TripEnded(true, QStringLiteral("終わり")), QStringLiteral("終わりました。")},
        {events::TripEnded(false, QStringLiteral("エラー")),
         QStringLiteral("途中で終わりました（エラー）。")},
    };
    for (const auto& [event, sentence] : cases) {
        EXPECT_EQ(Sentence(Row(1, event)), sentence);
    }
    // The timeline's first line is the trip's start, then one line per event, each led by its
    // clock time. The expected lines put the start at 10:00:00 and the first event 30 seconds
    // later.
    const QStringList timeline = Timeline(Trip({events::BudgetSet(500)}));
    EXPECT_EQ(timeline, (QStringList{QStringLiteral("10:00:00 食品売り場を始めました。"),
                                     QStringLiteral("10:00:30 予算を 500 円にしました。")}));
}

// The kinds the school server's guard takes, as record/server/server_schema.sql lists them.
std::set<std::string> KindsTheServerTakes() {
    // The schema is found by going up two directories from MINATON_FIXTURES into record/server.
    QFile file(QStringLiteral(MINATON_FIXTURES "/../../record/server/server_schema.sql"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QString sql = QString::fromUtf8(file.readAll());
    // The regex finds the first `NEW.kind NOT IN (...)` in the schema and captures what lies
    // between its parentheses.
    const QRegularExpressionMatch list =
        QRegularExpression(QStringLiteral(R"(NEW\.kind NOT IN \(([^)]*)\))")).match(sql);
    EXPECT_TRUE(list.hasMatch());
    std::set<std::string> kinds;
    // Each single-quoted word in that list is one kind. If the file does not open or the list is
    // absent, the set comes back empty and the catalogue test's last check fails as well.
    QRegularExpressionMatchIterator quoted =
        QRegularExpression(QStringLiteral("'([^']*)'")).globalMatch(list.captured(1));
    while (quoted.hasNext()) kinds.insert(quoted.next().captured(1).toStdString());
    return kinds;
}

// The card's name and line look like QString::arg placeholders. If a sentence were built by
// chaining arg(), a name "%1" inserted first could be replaced by the next argument. Finding
// "「%1」" and "【%2】" unchanged shows that each value went in as it was.
ErrandCard FormattedCard() {
    return {.id = QStringLiteral("c1"),
            .name = QStringLiteral("%1"),
            .shop = QStringLiteral("grocer"),
            .lines = {{QStringLiteral("【%2】"), 2}},
            .budget = 300};
}

// The test ties three lists together. Adding a kind means adding its catalogue row, a builder case
// below and the kind in the server schema's list; otherwise one of the checks fails.
TEST(TripStory, EveryKindOfTheCatalogueHasItsBuilderNameAndSentence) {
    // One event from each builder, its texts made to look like format strings: every value
    // must show as it was.
    const struct {
        TripEvent event;
        QString shows;
    } built[] = {
        {events::BudgetSet(1000), QStringLiteral("1000 円")},
        {events::BudgetRefused(QStringLiteral("%1%2")), QStringLiteral("「%1%2」")},
        {events::CategoryLeft(QStringLiteral("Form1"), QStringLiteral("%2"),
                              {{QStringLiteral("【%1】"), QStringLiteral("%3")}}, 240,
                              QStringLiteral("Form2")),
         QStringLiteral("「%2」の売り場を出ました。【%1】 「%3」（小計 240 円）")},
        {events::QuantityRefused(QStringLiteral("Form1"), QStringLiteral("%3"), events::kFraction,
                                 {{QStringLiteral("【%2】"), QStringLiteral("1.5")}}),
         QStringLiteral("「%3」で小数の数が受け付けられませんでした。【%2】 「1.5」。")},
        {events::OverBudget(1200, 1000), QStringLiteral("（お会計 1200 円、予算 1000 円）")},
        {events::Payment(Handed({{100, QStringLiteral("%1")}}), 0, 120, events::kNotEnough, 0),
         QStringLiteral("100円玉 「%1」、合わせて 0 円")},
        {events::TripEnded(false, QStringLiteral("%1")), QStringLiteral("（%1）")},
        {events::ErrandShown(FormattedCard()),
         QStringLiteral("「%1」を見ました（【%2】 2、予算 300 円）")},
        {events::ErrandChecked(FormattedCard(),
                               MatchCart(FormattedCard(), {{QStringLiteral("【%3】"), 1}})),
         QStringLiteral("「%1」とちがう買い物でした（【%2】 はメモ 2、買ったのは 0、"
                        "【%3】 はメモ 0、買ったのは 1）")},
    };
    std::set<std::string> kinds;
    std::set<QString> names;
    // For each built event, its kind must have a catalogue row with a non-empty name unlike every
    // other row's. The CSV shows that name, and the sentence must contain the expected part.
    for (const auto& [event, shows] : built) {
        SCOPED_TRACE(event.kind.toStdString());
        const events::EventKind* row = events::KindNamed(event.kind);
        ASSERT_NE(row, nullptr) << "a builder's kind without its row";
        EXPECT_FALSE(row->name.isEmpty());
        // The set of names only accepts an insert for a name not seen yet, so a repeated name
        // fails here.
        EXPECT_TRUE(names.insert(row->name).second) << "two kinds named alike in the CSV";
        EXPECT_TRUE(Sentence(Row(1, event)).contains(shows))
            << Sentence(Row(1, event)).toStdString();
        kinds.insert(event.kind.toStdString());
    }
    std::set<std::string> catalogued;
    // Each kind may appear once in the catalogue. The set then has to equal both the builders'
    // kinds and the schema's list.
    for (const events::EventKind& row : events::Catalogue()) {
        EXPECT_TRUE(catalogued.insert(row.kind.toStdString()).second) << row.kind.toStdString();
    }
    EXPECT_EQ(catalogued, kinds) << "a row of the catalogue that no builder above makes";
    EXPECT_EQ(KindsTheServerTakes(), catalogued) << "the school server would refuse a kind";
}

TEST(TripStory, AKindThisVersionCannotReadIsSaidSoAndCountsAsNoPayment) {
    // A newer program's kind that carries a right payment's detail, a damaged row's, and one
    // that looks like a format string.
    const TripEvent exact = events::Payment({}, 120, 120, events::kExact, 0);
    // This event carries an exact payment's detail under an unknown kind. It shows that payments
    // are recognised by kind, not by what the detail holds.
    const TripEvent newer{QStringLiteral("payment-by-card"), exact.detail};
    const TripEvent damaged{QString(), {}};
    const TripEvent formatted{QStringLiteral("%1%2"), {}};
    // A payment of a kind it knows, its outcome one it does not: tried, but not right.
    const TripEvent strangeOutcome =
        events::Payment({}, 120, 120, QStringLiteral("paid-by-card"), 0);
    // The unknown kind is quoted as stored. The empty one gives empty brackets, and "%1%2" stays
    // literal instead of being filled in.
    EXPECT_EQ(Sentence(Row(1, newer)),
              QStringLiteral("この版では読めない記録です（「payment-by-card」）。"));
    EXPECT_EQ(Sentence(Row(1, damaged)), QStringLiteral("この版では読めない記録です（「」）。"));
    EXPECT_EQ(Sentence(Row(1, formatted)),
              QStringLiteral("この版では読めない記録です（「%1%2」）。"));
    // Any kind missing from the catalogue gets this one shared name, which is also the name the
    // CSV uses below.
    EXPECT_EQ(events::NameOf(newer.kind), QStringLiteral("読めない記録"));

    const TripRecord trip = Trip({newer, damaged, formatted, strangeOutcome});
    // Of the four events, only strangeOutcome is a payment by kind, so the tries come to 1. Its
    // outcome is none of the known ones, so paidWith stays empty, and the week counts no right
    // payment and no exact one.
    const TripSummary summary = Summarize(trip);
    EXPECT_EQ(summary.paymentTries, 1);
    EXPECT_FALSE(summary.paidWith.has_value());
    const std::vector<WeekProgress> weeks =
        WeeklyProgress({trip}, kMorning.date(), kMorning.date());
    ASSERT_EQ(weeks.size(), 1u);
    EXPECT_EQ(weeks[0].payments, 0);
    EXPECT_EQ(weeks[0].exactPayments, 0);

    const QStringList timeline = Timeline(trip);
    // Five lines means the start line plus all four events: unreadable events are shown, not
    // dropped. Index 1 is the first event, 30 seconds in.
    ASSERT_EQ(timeline.size(), 5);
    EXPECT_EQ(timeline[1],
              QStringLiteral("10:00:30 この版では読めない記録です（「payment-by-card」）。"));
    // In the CSV, the unreadable event's row carries the shared name and the same sentence, each
    // in double quotes.
    const QString csv = QString::fromUtf8(TripsCsv({trip}));
    EXPECT_TRUE(csv.contains(
        QStringLiteral("\"読めない記録\",\"この版では読めない記録です（「payment-by-card」）。\"")))
        << csv.toStdString();
}

TEST(TripStory, ASummarySaysHowTheTripStandsAndHowThePaymentWent) {
    const TripEvent notEnough = events::Payment({}, 10, 120, events::kNotEnough, 0);
    const TripEvent exact = events::Payment({}, 120, 120, events::kExact, 0);
    // The finished trip has a budget, a short payment, then an exact one, and a proper end.
    const TripRecord finished = Trip({events::BudgetSet(1000), notEnough, exact,
                                      events::TripEnded(true, QStringLiteral("終わり"))});
    // Tries count both payment events. paidWith takes the outcome of the right one, not of the
    // last try in general.
    const TripSummary summary = Summarize(finished);
    EXPECT_EQ(summary.budget, 1000);
    EXPECT_EQ(summary.paymentTries, 2);
    EXPECT_EQ(summary.paidWith, events::kExact);
    EXPECT_TRUE(summary.complete);
    EXPECT_EQ(summary.state, QStringLiteral("終わり"));
    // shopName is the display name for the trip's shop, not its id.
    EXPECT_EQ(summary.shopName, QStringLiteral("食品売り場"));

    // An end marked false carries its reason into the state.
    EXPECT_EQ(Summarize(Trip({events::TripEnded(false, QStringLiteral("エラー"))})).state,
              QStringLiteral("途中で終わった（エラー）"));
    // A program switched off says nothing more: an old trip without an end is cut off, a trip
    // of a moment ago is still going on.
    EXPECT_EQ(Summarize(Trip({notEnough}, QDateTime::currentDateTime().addDays(-1))).state,
              QStringLiteral("途中で終わった（終わりの記録なし）"));
    // The real clock decides both of these states, so the cut-off lies between a moment and a day.
    // A trip with only a short payment has no paidWith.
    const TripSummary now = Summarize(Trip({notEnough}, QDateTime::currentDateTime()));
    EXPECT_EQ(now.state, QStringLiteral("買い物中"));
    EXPECT_FALSE(now.paidWith.has_value());
}

TEST(TripStory, WeeksCountTheTriesEachRightPaymentTookAndTheExactOnes) {
    const TripEvent notEnough = events::Payment({}, 10, 120, events::kNotEnough, 0);
    const TripEvent exact = events::Payment({}, 120, 120, events::kExact, 0);
    const TripEvent change = events::Payment({}, 500, 120, events::kChange, 380);
    // Local 09:00 on a Monday, so addDays moves trips by whole days within the weeks that start on
    // that Monday.
    const QDateTime monday(QDate(2026, 11, 30), QTime(9, 0), Qt::LocalTime);
    const std::vector<TripRecord> trips{
        Trip({notEnough, notEnough, exact}, monday.addDays(2), QStringLiteral("a")),  // 3 tries
        Trip({change}, monday.addDays(4), QStringLiteral("b")),        // the same week, 1 try
        Trip({notEnough}, monday.addDays(7), QStringLiteral("c")),     // week 2: never right
        Trip({exact}, monday.addDays(21), QStringLiteral("d")),        // week 4
        Trip({exact}, monday.addDays(60), QStringLiteral("outside")),  // after the period
    };
    // The period runs from the Tuesday to the Tuesday three weeks later. The first week is still
    // dated that Monday, and four weeks come back, including the week with no trips.
    const std::vector<WeekProgress> weeks =
        WeeklyProgress(trips, monday.date().addDays(1), monday.date().addDays(22));
    ASSERT_EQ(weeks.size(), 4u);
    EXPECT_EQ(weeks[0].monday, monday.date());
    EXPECT_EQ(weeks[0].trips, 2);
    EXPECT_EQ(weeks[0].payments, 2);
    // In week one, trips a and b take 3 + 1 = 4 tries for 2 right payments, giving 2.0 tries per
    // payment. One of the two was exact, giving 0.5.
    EXPECT_DOUBLE_EQ(weeks[0].TriesPerPayment(), 2.0);
    EXPECT_DOUBLE_EQ(weeks[0].ExactShare(), 0.5);
    // Trip c's lone short payment is no right payment, so week two has a trip but no payments. The
    // trip 60 days on falls after the period and is not counted.
    EXPECT_EQ(weeks[1].trips, 1);
    EXPECT_EQ(weeks[1].payments, 0);
    EXPECT_EQ(weeks[2].trips, 0);
    EXPECT_EQ(weeks[3].exactPayments, 1);
}

}  // namespace
}  // namespace minaton
