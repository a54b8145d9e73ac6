// What the teacher reads of the record: the sentences of a timeline, a trip's summary, the
// weeks, the CSV, the PIN and the class's settings.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QRegularExpression>
#include <set>

#include "record/settings/class_settings.h"
#include "record/trips/trip_events.h"
#include "teacher/desk/pin.h"
#include "teacher/desk/teacher_record.h"
#include "teacher/desk/teacher_words.h"
#include "teacher/desk/trip_story.h"
#include "tests/support/work_dir.h"

namespace minaton {
namespace {

namespace events = trip_events;

// Every event time in these tests is counted from this local 10:00, so the expected timeline times
// are known in advance.
const QDateTime kMorning(QDate(2026, 12, 7), QTime(10, 0), Qt::LocalTime);

// The row id is the trip id, "-e" and the sequence. For example, Row(2, event) gives "t1-e2" timed
// at 10:01:00, which is kMorning plus 2 × 30 seconds.
EventRow Row(int sequence, const TripEvent& event, const QString& trip = QStringLiteral("t1")) {
    return {QStringLiteral("%1-e%2").arg(trip).arg(sequence),
            trip,
            sequence,
            kMorning.addSecs(sequence * 30),
            event.kind,
            event.detail};
}

// The start record holds the id, a fixed pupil, computer "pc1", shop "grocer" and the start time.
// Events are numbered from 1.
TripRecord Trip(const std::vector<TripEvent>& happened, const QDateTime& started = kMorning,
                const QString& id = QStringLiteral("t1")) {
    TripRecord trip{
        {id, QStringLiteral("はなこ"), QStringLiteral("pc1"), QStringLiteral("grocer"), started},
        {}};
    int sequence = 0;
    for (const TripEvent& event : happened) {
        // Row always counts from kMorning, so each time is reset from this trip's own start. A
        // trip started 600 s later has its first event at 630 s.
        EventRow row = Row(++sequence, event, id);
        row.at = started.addSecs(sequence * 30);
        trip.events.push_back(row);
    }
    return trip;
}

// This wraps a brace list of handed counts in a vector, so each Payment case reads as a single
// call.
std::vector<events::HandedCount> Handed(std::initializer_list<events::HandedCount> counts) {
    return counts;
}

// Whole sentences are compared, so any change of wording, spacing or punctuation shows up here.
TEST(TripStory, EachEventIsOneSentenceATeacherCanReadAloud) {
    // The item with an empty quantity is left out, a bare number shows plainly, and other text is
    // quoted in 「」. An empty selection has its own sentence. Payments list bills and coins with
    // counts, the total, then exact, short with the bill, or the change.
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
    // Trip starts at kMorning, so the start line reads 10:00:00 and event 1, 30 seconds later,
    // reads 10:00:30.
    const QStringList timeline = Timeline(Trip({events::BudgetSet(500)}));
    EXPECT_EQ(timeline, (QStringList{QStringLiteral("10:00:00 食品売り場を始めました。"),
                                     QStringLiteral("10:00:30 予算を 500 円にしました。")}));
}

// The kinds the school server's guard takes, as record/server_schema.sql lists them.
std::set<std::string> KindsTheServerTakes() {
    // The schema is found by going up two directories from MINATON_FIXTURES into record.
    QFile file(QStringLiteral(MINATON_FIXTURES "/../../record/server_schema.sql"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QString sql = QString::fromUtf8(file.readAll());
    // The match takes the first `NEW.kind NOT IN (...)` in the schema and captures the text
    // between its parentheses.
    const QRegularExpressionMatch list =
        QRegularExpression(QStringLiteral(R"(NEW\.kind NOT IN \(([^)]*)\))")).match(sql);
    EXPECT_TRUE(list.hasMatch());
    std::set<std::string> kinds;
    // Each single-quoted word there is one kind. If the file does not open or the list is absent,
    // the set is empty and the equality check at the end of the catalogue test fails.
    QRegularExpressionMatchIterator quoted =
        QRegularExpression(QStringLiteral("'([^']*)'")).globalMatch(list.captured(1));
    while (quoted.hasNext()) kinds.insert(quoted.next().captured(1).toStdString());
    return kinds;
}

// The card's texts look like arg() placeholders. A sentence built by chained arg() calls could
// have "%1" in an inserted value replaced by a later argument, so seeing them unchanged proves
// that each value was inserted as it was.
ErrandCard FormattedCard() {
    return {.id = QStringLiteral("c1"),
            .name = QStringLiteral("%1"),
            .shop = QStringLiteral("grocer"),
            .lines = {{QStringLiteral("【%2】"), 2}},
            .budget = 300};
}

// The catalogue, the builders below and the server schema's list must all name the same kinds. A
// new kind needs all three or this test fails.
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
    // Every built kind needs a catalogue row with a non-empty name that no other row shares,
    // because the CSV shows that name. Its sentence must contain the expected part.
    for (const auto& [event, shows] : built) {
        SCOPED_TRACE(event.kind.toStdString());
        const events::EventKind* row = events::KindNamed(event.kind);
        ASSERT_NE(row, nullptr) << "a builder's kind without its row";
        EXPECT_FALSE(row->name.isEmpty());
        EXPECT_TRUE(names.insert(row->name).second) << "two kinds named alike in the CSV";
        EXPECT_TRUE(Sentence(Row(1, event)).contains(shows))
            << Sentence(Row(1, event)).toStdString();
        kinds.insert(event.kind.toStdString());
    }
    std::set<std::string> catalogued;
    // A kind listed twice in the catalogue fails the insert here before the sets are compared.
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
    // This event has an exact payment's detail under a kind the catalogue lacks. It checks that
    // payments are recognised by kind alone.
    const TripEvent newer{QStringLiteral("payment-by-card"), exact.detail};
    const TripEvent damaged{QString(), {}};
    const TripEvent formatted{QStringLiteral("%1%2"), {}};
    // A payment of a kind it knows, its outcome one it does not: tried, but not right.
    const TripEvent strangeOutcome =
        events::Payment({}, 120, 120, QStringLiteral("paid-by-card"), 0);
    // The unknown kind is quoted as stored, an empty one as empty brackets, and "%1%2" literally.
    EXPECT_EQ(Sentence(Row(1, newer)),
              QStringLiteral("この版では読めない記録です（「payment-by-card」）。"));
    EXPECT_EQ(Sentence(Row(1, damaged)), QStringLiteral("この版では読めない記録です（「」）。"));
    EXPECT_EQ(Sentence(Row(1, formatted)),
              QStringLiteral("この版では読めない記録です（「%1%2」）。"));
    // Every unknown kind shares this one name in the CSV.
    EXPECT_EQ(events::NameOf(newer.kind), QStringLiteral("読めない記録"));

    const TripRecord trip = Trip({newer, damaged, formatted, strangeOutcome});
    // Only strangeOutcome has a payment kind, so there is 1 try. Its outcome is not known, so
    // there is no paidWith and the week counts no right or exact payment.
    const TripSummary summary = Summarize(trip);
    EXPECT_EQ(summary.paymentTries, 1);
    EXPECT_FALSE(summary.paidWith.has_value());
    const std::vector<WeekProgress> weeks =
        WeeklyProgress({trip}, kMorning.date(), kMorning.date());
    ASSERT_EQ(weeks.size(), 1u);
    EXPECT_EQ(weeks[0].payments, 0);
    EXPECT_EQ(weeks[0].exactPayments, 0);

    const QStringList timeline = Timeline(trip);
    // The start line plus all four events: events this version cannot read are still listed, the
    // first at 10:00:30.
    ASSERT_EQ(timeline.size(), 5);
    EXPECT_EQ(timeline[1],
              QStringLiteral("10:00:30 この版では読めない記録です（「payment-by-card」）。"));
    // The CSV row pairs the shared name with the same sentence, each in double quotes.
    const QString csv = QString::fromUtf8(TripsCsv({trip}));
    EXPECT_TRUE(csv.contains(
        QStringLiteral("\"読めない記録\",\"この版では読めない記録です（「payment-by-card」）。\"")))
        << csv.toStdString();
}

TEST(TripStory, ASummarySaysHowTheTripStandsAndHowThePaymentWent) {
    const TripEvent notEnough = events::Payment({}, 10, 120, events::kNotEnough, 0);
    const TripEvent exact = events::Payment({}, 120, 120, events::kExact, 0);
    // The events are a budget, a short payment, an exact payment and a proper end.
    const TripRecord finished = Trip({events::BudgetSet(1000), notEnough, exact,
                                      events::TripEnded(true, QStringLiteral("終わり"))});
    // Both payment events count as tries. paidWith is the outcome of the right one.
    const TripSummary summary = Summarize(finished);
    EXPECT_EQ(summary.budget, 1000);
    EXPECT_EQ(summary.paymentTries, 2);
    EXPECT_EQ(summary.paidWith, events::kExact);
    EXPECT_TRUE(summary.complete);
    EXPECT_EQ(summary.state, QStringLiteral("終わり"));
    // The shop id "grocer" appears by its display name.
    EXPECT_EQ(summary.shopName, QStringLiteral("食品売り場"));

    // An end marked false carries its reason into the state.
    EXPECT_EQ(Summarize(Trip({events::TripEnded(false, QStringLiteral("エラー"))})).state,
              QStringLiteral("途中で終わった（エラー）"));
    // A program switched off says nothing more: an old trip without an end is cut off, a trip
    // of a moment ago is still going on.
    EXPECT_EQ(Summarize(Trip({notEnough}, QDateTime::currentDateTime().addDays(-1))).state,
              QStringLiteral("途中で終わった（終わりの記録なし）"));
    // Both of these states depend on the real clock, so the cut-off lies somewhere between a
    // moment and a day.
    const TripSummary now = Summarize(Trip({notEnough}, QDateTime::currentDateTime()));
    EXPECT_EQ(now.state, QStringLiteral("買い物中"));
    EXPECT_FALSE(now.paidWith.has_value());
}

TEST(TripStory, WeeksCountTheTriesEachRightPaymentTookAndTheExactOnes) {
    const TripEvent notEnough = events::Payment({}, 10, 120, events::kNotEnough, 0);
    const TripEvent exact = events::Payment({}, 120, 120, events::kExact, 0);
    const TripEvent change = events::Payment({}, 500, 120, events::kChange, 380);
    // A local Monday at 09:00, so addDays keeps trips inside the weeks that begin on it.
    const QDateTime monday(QDate(2026, 11, 30), QTime(9, 0), Qt::LocalTime);
    const std::vector<TripRecord> trips{
        Trip({notEnough, notEnough, exact}, monday.addDays(2), QStringLiteral("a")),  // 3 tries
        Trip({change}, monday.addDays(4), QStringLiteral("b")),        // the same week, 1 try
        Trip({notEnough}, monday.addDays(7), QStringLiteral("c")),     // week 2: never right
        Trip({exact}, monday.addDays(21), QStringLiteral("d")),        // week 4
        Trip({exact}, monday.addDays(60), QStringLiteral("outside")),  // after the period
    };
    // The period starts on Tuesday and ends three weeks later on Tuesday. The first week is dated
    // the Monday before, and the empty third week is still listed, making four in all.
    const std::vector<WeekProgress> weeks =
        WeeklyProgress(trips, monday.date().addDays(1), monday.date().addDays(22));
    ASSERT_EQ(weeks.size(), 4u);
    EXPECT_EQ(weeks[0].monday, monday.date());
    EXPECT_EQ(weeks[0].trips, 2);
    EXPECT_EQ(weeks[0].payments, 2);
    // In week one, trips a and b take 3 + 1 = 4 tries for 2 right payments, which is 2.0. One was
    // exact, which is 0.5.
    EXPECT_DOUBLE_EQ(weeks[0].TriesPerPayment(), 2.0);
    EXPECT_DOUBLE_EQ(weeks[0].ExactShare(), 0.5);
    // Trip c never paid right, so week two shows one trip and no payments. The trip 60 days on is
    // outside the period.
    EXPECT_EQ(weeks[1].trips, 1);
    EXPECT_EQ(weeks[1].payments, 0);
    EXPECT_EQ(weeks[2].trips, 0);
    EXPECT_EQ(weeks[3].exactPayments, 1);
}

// One trip has two events with awkward texts and a pupil whose name starts with '@'. A second trip
// has no events.
TEST(TripCsv, OpensInSpreadsheetsWithEveryEventOnALineAndOutsideTextKeptInert) {
    TripRecord trip = Trip({events::BudgetRefused(QStringLiteral("=1+2")),
                            events::BudgetRefused(QStringLiteral("say \"hi\",\nthen"))});
    trip.start.pupil = QStringLiteral("@はなこ");
    // Ten minutes later with id "t2", so the file writes it after t1.
    const TripRecord empty = Trip({}, kMorning.addSecs(600), QStringLiteral("t2"));
    const QByteArray csv = TripsCsv({trip, empty});
    // The file opens with three marker bytes, which mid(3) strips before the rest is read as
    // UTF-8.
    ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    const QString text = QString::fromUtf8(csv.mid(3));
    // Lines end in CRLF. The bare newline inside the quoted second refused text stays within its
    // own line, so each event is exactly one line.
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 5);  // the heading, two events, the trip without events, and ""
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("\"記録のid\",\"買い物のid\",\"児童生徒\"")));
    EXPECT_TRUE(
        lines[1].startsWith(QStringLiteral("\"t1-e1\",\"t1\",\"'@はなこ\",\"pc1\",\"食品売り場\"")))
        << lines[1].toStdString();
    // The refused "=1+2" sits inside a sentence, so its cell does not begin with '='.
    EXPECT_TRUE(lines[1].contains(QStringLiteral("\"予算に「=1+2」と入れましたが")));
    // Quotes inside a field are doubled, and the comma stays inside the quoted field.
    EXPECT_TRUE(lines[2].contains(QStringLiteral("say \"\"hi\"\",\nthen")));
    // A trip without events still gets one line, with its trip id in the record id column.
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("\"t2\",\"t2\",")));
    EXPECT_TRUE(lines[4].isEmpty());
}

TEST(TripCsv, AFileWrittenInLotsIsTheSameAndNothingButAFileIsReplaced) {
    testing::WorkDir dir;
    std::vector<TripRecord> trips;
    for (int i = 0; i < 3; ++i) {
        // The budgets differ, so every trip's lines differ and any lost or repeated lot would
        // show.
        trips.push_back(Trip({events::BudgetSet(1000 + i)}, kMorning.addSecs(600 * i),
                             QStringLiteral("t%1").arg(i)));
    }
    {
        // The file object lives in its own block, so it is gone before the written file is read
        // back.
        TripsCsvFile file(QStringLiteral("lots.csv"));
        file.Add({trips[0], trips[1]});
        file.Add({trips[2]});
        QString problem;
        // Finish reports any failure through problem. Trips counts the trips from both Add calls
        // together.
        ASSERT_TRUE(file.Finish(&problem)) << problem.toStdString();
        EXPECT_EQ(file.Trips(), 3);
    }
    QFile written(QStringLiteral("lots.csv"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Writing in two lots must give byte for byte what TripsCsv gives for all trips at once.
    EXPECT_EQ(written.readAll(), TripsCsv(trips));

    // A pipe in the way is reported and left as it is, never replaced by the file.
    ASSERT_EQ(mkfifo("pipe.csv", 0600), 0);
    // A FIFO stands where the file should go, and Finish must fail and say it is not a regular
    // file.
    TripsCsvFile file(QStringLiteral("pipe.csv"));
    file.Add({trips[0]});
    QString problem;
    EXPECT_FALSE(file.Finish(&problem));
    EXPECT_TRUE(problem.contains(QStringLiteral("not a regular file"))) << problem.toStdString();
    struct stat info {};
    // lstat does not follow links, so this checks the path itself is still the FIFO.
    ASSERT_EQ(lstat("pipe.csv", &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST(TeacherPin, IsKeptAsASaltedYescryptHashOnly) {
    const QString first = HashPin(QStringLiteral("2468"));
    const QString second = HashPin(QStringLiteral("2468"));
    // The "$y$" prefix marks a yescrypt hash in crypt's format.
    ASSERT_TRUE(first.startsWith(QStringLiteral("$y$"))) << first.toStdString();
    EXPECT_NE(first, second) << "the same PIN gave the same hash: no salt";
    // The PIN's digits must not appear anywhere in its hash.
    EXPECT_FALSE(first.contains(QStringLiteral("2468")));
    EXPECT_TRUE(PinMatches(QStringLiteral("2468"), first));
    EXPECT_TRUE(PinMatches(QStringLiteral("2468"), second));
    // One digit off, empty, and one digit too many must all fail.
    for (const QString& wrong :
         {QStringLiteral("2469"), QStringLiteral(""), QStringLiteral("24680")}) {
        EXPECT_FALSE(PinMatches(wrong, first)) << wrong.toStdString();
    }
    // Only a yescrypt hash is taken: a PIN in the clear or an old DES hash opens nothing.
    EXPECT_FALSE(PinMatches(QStringLiteral("2468"), QStringLiteral("2468")));
    EXPECT_FALSE(PinMatches(QStringLiteral("2468"), QStringLiteral("ab01FAX.bQRSU")));
    // An empty stored hash opens nothing either.
    EXPECT_FALSE(PinMatches(QStringLiteral("2468"), QString()));
}

TEST(ClassSettingsFile, KeepsWhatTheTeacherSetAndFallsBackToDefaults) {
    testing::WorkDir dir;
    // No settings have been saved yet, so every value is a default.
    const ClassSettings none = LoadClassSettings();
    EXPECT_TRUE(none.music);
    EXPECT_TRUE(none.server.isEmpty());
    EXPECT_FALSE(none.Pupil().isEmpty()) << "the account's name by default";
    EXPECT_EQ(none.School(), QStringLiteral("みなと特別支援学校"));

    // Every field is set away from its default, so the round trip shows each one kept.
    ClassSettings set;
    set.pupil = QStringLiteral("たろう");
    set.school = QStringLiteral("さくら特別支援学校");
    set.music = false;
    set.server = QStringLiteral("minaton");
    set.teacherServer = QStringLiteral("minaton-teacher");
    set.pinHash = HashPin(QStringLiteral("1357"));
    ASSERT_TRUE(SaveClassSettings(set));
    const ClassSettings read = LoadClassSettings();
    EXPECT_EQ(read.Pupil(), QStringLiteral("たろう"));
    EXPECT_EQ(read.School(), QStringLiteral("さくら特別支援学校"));
    EXPECT_FALSE(read.music);
    EXPECT_EQ(read.server, QStringLiteral("minaton"));
    // The teacher's server is read back through ReadingServer.
    EXPECT_EQ(read.ReadingServer(), QStringLiteral("minaton-teacher"));
    EXPECT_TRUE(PinMatches(QStringLiteral("1357"), read.pinHash));

    // A settings file of damaged bytes must not stop loading; the school falls back to its
    // default.
    dir.Put("teacher-settings.ini", "\x82\xA0[[[class\nmusic=perhaps\n\x00\xFF");
    const ClassSettings broken = LoadClassSettings();
    EXPECT_EQ(broken.School(), QStringLiteral("みなと特別支援学校"));
}

TEST(ServiceNames, AreNamesOnlyAndCannotAddConnectionSettings) {
    // Letters, digits, '-', '_' and '.' pass.
    for (const char* good : {"minaton", "school-server_2", "a.b"}) {
        EXPECT_TRUE(IsServiceName(QString::fromLatin1(good))) << good;
    }
    // An empty name is refused. So is any name with a space, '=', a quote or ';', each of which
    // could carry more connection options than a name.
    for (const char* bad : {"", "minaton host=evil", "a=b", "x'y", "minaton;sslmode=disable"}) {
        EXPECT_FALSE(IsServiceName(QString::fromLatin1(bad))) << bad;
    }
}

// Each pair holds a technical message and a phrase that ForTeacher's text must contain. A leading
// date and time must be gone from the result.
TEST(TeacherWords, EveryProblemIsSaidInJapaneseWithTheTechnicalWordsLeftBehind) {
    const std::pair<const char*, const char*> lines[] = {
        {"school server: minaton: ERROR:  permission denied for table trips", "読めません"},
        {"school server: minaton: connection to server on socket \"/tmp/s/.s.PGSQL.5432\" "
         "failed: No such file or directory",
         "つながりません"},
        {"2026-12-13 10:00:00 school server: minaton: fe_sendauth: no password supplied",
         "パスワード"},
        {"2026-12-13 10:00:00 learning-record.sqlite: is a link, which is not followed",
         "ふつうのファイルではありません"},
        {"INSERT OR IGNORE INTO events (id) VALUES (?): database is locked", "少しあとで"},
        {"school server: its tables are older than version 2; run server_schema.sql on it again",
         "server_schema.sql"},
        {"2026-12-13 10:00:00 学習の記録がこわれていたので a.sqlite に移し、新しい記録を始めました",
         "学習の記録がこわれていたので"},
        {"something nobody foresaw", "うまくいかないこと"},
    };
    for (const auto& [technical, expected] : lines) {
        const QString said = ForTeacher(QString::fromUtf8(technical));
        EXPECT_TRUE(said.contains(QString::fromUtf8(expected))) << technical;
        // contains is case-sensitive here. That lets the schema case keep the lowercase
        // "server_schema.sql" while still showing no uppercase "SQL".
        for (const char* jargon : {"ERROR", "SQL", "INSERT", "socket", "2026-12-13"}) {
            EXPECT_FALSE(said.contains(QLatin1String(jargon))) << technical;
        }
    }
}

}  // namespace
}  // namespace minaton
