// The teacher's printed record of a pupil and the weekly plot: what ends up on paper, and what
// a screen reader says about the weeks.
#include "teacher/desk/pupil_report.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "record/trips/trip_events.h"
#include "teacher/desk/trip_story.h"
#include "teacher/widgets/progress_plot.h"

namespace minaton {
namespace {

namespace events = trip_events;

// A trip of `pupil` at the grocer: a budget, `wrongTries` payments short of the bill, then a
// right one, exact or with change, and the end. Events come a minute apart.
TripRecord Trip(const QString& pupil, const QDateTime& started, int wrongTries, bool exact,
                const std::vector<TripEvent>& extra = {}) {
    // The trip id is built from the start time in ISO form, so each trip started at a different
    // hour gets its own id; the store name, grocer shop and start time fill the rest of the start
    // record, and the events are filled in below.
    TripRecord trip{{QStringLiteral("trip-%1").arg(started.toString(Qt::ISODate)), pupil,
                     QStringLiteral("pc1"), QStringLiteral("grocer"), started},
                    {}};
    // The budget always comes first, then any extra events, so an errand card or refused budget
    // lands before the payments it belongs with.
    std::vector<TripEvent> happened{events::BudgetSet(1000)};
    happened.insert(happened.end(), extra.begin(), extra.end());
    // Each wrong try hands over three 100-yen coins, 300 against a 480 bill, so it is always
    // reported as not enough.
    for (int i = 0; i < wrongTries; ++i) {
        happened.push_back(
            events::Payment({{100, QStringLiteral("3")}}, 300, 480, events::kNotEnough, 0));
    }
    // The right payment is either 4×100 + 8×10 = 480 exactly, or one 500 coin giving 20 back as
    // change.
    happened.push_back(
        exact ? events::Payment({{100, QStringLiteral("4")}, {10, QStringLiteral("8")}}, 480, 480,
                                events::kExact, 0)
              : events::Payment({{500, QStringLiteral("1")}}, 500, 480, events::kChange, 20));
    happened.push_back(events::TripEnded(true, QStringLiteral("終わり")));
    // Sequences start at 1, so with two wrong tries and no extras the budget is 1, the tries 2 and
    // 3, the payment 4 and the end 5, stamped 1 to 5 minutes after the start.
    int sequence = 0;
    for (const TripEvent& event : happened) {
        ++sequence;
        trip.events.push_back({QStringLiteral("%1-%2").arg(trip.start.id).arg(sequence),
                               trip.start.id, sequence, started.addSecs(60 * sequence), event.kind,
                               event.detail});
    }
    return trip;
}

// Every trip starts at five past the given hour in 2025, local time.
QDateTime At(int month, int day, int hour) { return {QDate(2025, month, day), QTime(hour, 5)}; }

// Two weeks from Monday 3 March 2025, the name and a typed budget holding markup.
PupilReportInput TwoWeeks() {
    // The name and the refused budget hold markup and an ampersand so the report must print them
    // as typed, not as formatting.
    const QString pupil = QStringLiteral("<b>太郎</b> & 花子");
    return {pupil,
            QStringLiteral("みなと支援学校"),
            QDate(2025, 3, 3),
            QDate(2025, 3, 16),
            {Trip(pupil, At(3, 4, 10), 2, false,
                  {events::BudgetRefused(QStringLiteral("<i>千円</i>"))}),
             Trip(pupil, At(3, 6, 10), 0, true), Trip(pupil, At(3, 11, 9), 1, true)}};
}

// The text of a PDF, or a failure saying why there is none.
::testing::AssertionResult PdfText(const QString& pdf, QString* text) {
    // pdftotext writes the extracted text to standard output when given "-", and separates pages
    // with form feeds, which the page-counting test relies on.
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    // A missing pdftotext makes waitForFinished fail at once, so the failure message carries both
    // Qt's error string and whatever the tool printed.
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        return ::testing::AssertionFailure()
               << "pdftotext (poppler-utils) could not read " << pdf.toStdString() << ": "
               << process.errorString().toStdString()
               << process.readAllStandardError().toStdString();
    }
    *text = QString::fromUtf8(process.readAllStandardOutput());
    return ::testing::AssertionSuccess();
}

// Without line breaks and spaces, since the page wraps text wherever it needs to.
QString Squeezed(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s+"))); }

// The three trips of TwoWeeks give 3 + 1 + 2 = 6 payments, and all expected strings are compared
// with whitespace removed.
TEST(PupilReport, PrintsWhoWhenTheSumsAndEveryEventWithRecordTextAsTyped) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    const PupilReportInput input = TwoWeeks();
    QString problem;
    ASSERT_TRUE(WritePupilReport(pdf, input, &problem)) << problem.toStdString();
    QString text;
    ASSERT_TRUE(PdfText(pdf, &text));
    const QString flat = Squeezed(text);

    // The name as typed right under the heading, not only in the page's footer.
    for (const QString& expected :
         {QStringLiteral("学習の記録<b>太郎</b>&花子学校:みなと支援学校"),
          QStringLiteral("2025年3月3日〜2025年3月16日"), QStringLiteral("食品売り場")}) {
        // Each expected string is already free of spaces, so it matches only if the heading, the
        // name as typed and the school stand next to each other in that order.
        EXPECT_TRUE(flat.contains(expected)) << expected.toStdString() << " missing";
    }
    // Every sentence the trip story produces for each trip must appear, so no event is dropped or
    // rewritten on paper.
    for (const TripRecord& trip : input.trips) {
        for (const QString& sentence : Timeline(trip)) {
            EXPECT_TRUE(flat.contains(Squeezed(sentence)))
                << "sentence missing: " << sentence.toStdString();
        }
    }
    // Three trips, all ended; 3 + 1 + 2 payment tries, three right, two exact.
    for (const QString& sum :
         {QStringLiteral("買い物3回"), QStringLiteral("終わりまでできた買い物3回"),
          QStringLiteral("支払いをした回数（やり直しも数える）6回"),
          QStringLiteral("正しくできた支払い3回"),
          QStringLiteral("ちょうどの金額で払えた支払い2回")}) {
        EXPECT_TRUE(flat.contains(sum)) << sum.toStdString() << " missing";
    }
    // The trip paid with change says so in its own facts.
    EXPECT_TRUE(flat.contains(QStringLiteral("お釣りをもらって払えた")));
    // The plot is kept without loss.
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The check reads the raw PDF bytes: an image object must exist, and none may use the JPEG
    // filter.
    EXPECT_TRUE(bytes.contains("/Subtype /Image")) << "no plot in the report";
    EXPECT_FALSE(bytes.contains("/DCTDecode")) << "the plot was stored as JPEG";
}

// Of the four cards, the first lists no pupil but is shown in a trip, two are listed for s-1 and
// the last only for s-2, which is never shown.
TEST(PupilReport, TellsTheErrandCardsGivenAndHowEachCameOut) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    // Each card asks for two of the same single item, so buying two matches it and buying one does
    // not.
    const auto card = [](const char* id, const QString& name, std::vector<QString> pupils) {
        return ErrandCard{.id = QString::fromLatin1(id),
                          .name = name,
                          .shop = QStringLiteral("grocer"),
                          .lines = {{QStringLiteral("【マンゴー】"), 2}},
                          .pupils = std::move(pupils)};
    };
    const ErrandCard mango = card("c1", QStringLiteral("<b>マンゴー</b>"), {});
    const ErrandCard twice = card("c2", QStringLiteral("二回目"), {QStringLiteral("s-1")});
    const ErrandCard notYet = card("c3", QStringLiteral("まだのメモ"), {QStringLiteral("s-1")});
    const ErrandCard others = card("c4", QStringLiteral("ほかの人のメモ"), {QStringLiteral("s-2")});
    // The cart holds only the card's first item in the given amount, and the check event carries
    // how it matched.
    const auto checked = [](const ErrandCard& c, int bought) {
        return events::ErrandChecked(c, MatchCart(c, {{c.lines[0].item, bought}}));
    };
    PupilReportInput input = TwoWeeks();
    input.pupilId = QStringLiteral("s-1");
    input.cards = {mango, twice, notYet, others};
    // The first card is bought right on the first payment; the second is bought short once, then
    // right on a trip with one wrong try, so it is done but not at the first payment.
    input.trips = {
        Trip(input.pupil, At(3, 4, 10), 0, true, {events::ErrandShown(mango), checked(mango, 2)}),
        Trip(input.pupil, At(3, 5, 10), 0, true, {events::ErrandShown(twice), checked(twice, 1)}),
        Trip(input.pupil, At(3, 6, 10), 1, true, {events::ErrandShown(twice), checked(twice, 2)}),
    };
    // The trips are tied to the pupil id the report is for, so cards are judged against s-1.
    for (TripRecord& trip : input.trips) trip.start.pupilId = input.pupilId;
    QString problem;
    ASSERT_TRUE(WritePupilReport(pdf, input, &problem)) << problem.toStdString();
    QString text;
    ASSERT_TRUE(PdfText(pdf, &text));
    const QString flat = Squeezed(text);
    // Three cards given (c1, c2, c3), two bought as written (c1, c2), and only c1 on its first
    // payment; c3 is given but never tried.
    for (const QString& expected : {
             QStringLiteral("渡したメモ3枚のうち、メモのとおりに買えたのは2枚、そのうち1回目の"
                            "支払いでできたのは1枚です。"),
             QStringLiteral("<b>マンゴー</b>食品売り場1回できたできた"),
             QStringLiteral("二回目食品売り場2回できた—"),
             QStringLiteral("まだのメモ食品売り場0回まだ—"),
             QStringLiteral("おつかいメモ「二回目」とちがう買い物"),
         }) {
        EXPECT_TRUE(flat.contains(expected)) << expected.toStdString() << " missing";
    }
    // A card listed only for another pupil and never shown must not appear at all.
    EXPECT_FALSE(flat.contains(QStringLiteral("ほかの人のメモ")));
}

// Twenty-eight trips, 3 to 30 March, with day % 4 wrong tries (0 to 3) and an exact payment on
// even days, are enough for more than two pages.
TEST(PupilReport, ALongRecordFlowsOverNumberedPagesAndLosesNothing) {
    PupilReportInput input = TwoWeeks();
    input.to = QDate(2025, 3, 30);
    input.trips.clear();
    for (int day = 3; day <= 30; ++day) {
        input.trips.push_back(Trip(input.pupil, At(3, day, 10), day % 4, day % 2 == 0));
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("long.pdf"));
    QString problem;
    ASSERT_TRUE(WritePupilReport(pdf, input, &problem)) << problem.toStdString();
    QString text;
    ASSERT_TRUE(PdfText(pdf, &text));

    // Pages are split on the form feeds pdftotext writes; empty pieces such as the one after the
    // last feed are skipped.
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_GT(pages.size(), 2);
    for (int i = 0; i < pages.size(); ++i) {
        // Each page must carry its own number over the total, for example 1/3 on the first of
        // three.
        const QString number = QStringLiteral("%1/%2ページ").arg(i + 1).arg(pages.size());
        EXPECT_TRUE(Squeezed(pages[i]).contains(number)) << number.toStdString();
    }
    const QString flat = Squeezed(text);
    for (const QString& sentence : Timeline(input.trips.back())) {
        EXPECT_TRUE(flat.contains(Squeezed(sentence)))
            << "last trip lost: " << sentence.toStdString();
    }
    // The summary stands alone on the first pages; the trips follow, each whole on one page.
    const auto pageOf = [&](const QString& words) {
        for (int i = 0; i < pages.size(); ++i) {
            if (Squeezed(pages[i]).contains(Squeezed(words))) return i;
        }
        return -1;
    };
    const int tripsStart = pageOf(QStringLiteral("買い物の記録"));
    // Greater than zero means the trip section does not start on the first page.
    ASSERT_GT(tripsStart, 0);
    EXPECT_LT(pageOf(QStringLiteral("週ごとの記録")), tripsStart);
    EXPECT_FALSE(Squeezed(pages[tripsStart]).contains(QStringLiteral("終わりまでできた買い物")))
        << "the trips begin on the summary's page";
    for (const TripRecord& trip : input.trips) {
        const QStringList lines = Timeline(trip);
        // The first and last sentence of a trip on the same page means the trip was not cut by a
        // page break.
        EXPECT_EQ(pageOf(lines.front()), pageOf(lines.back()))
            << "a trip split over two pages: " << lines.front().toStdString();
    }

    // Only the summary, when that is all the teacher asks for.
    input.tripDetails = false;
    ASSERT_TRUE(WritePupilReport(pdf, input, &problem)) << problem.toStdString();
    ASSERT_TRUE(PdfText(pdf, &text));
    EXPECT_TRUE(Squeezed(text).contains(QStringLiteral("買い物28回")));
    EXPECT_TRUE(Squeezed(text).contains(QStringLiteral("週ごとの記録")));
    // The last sentence of the first trip's story stands for the trip details, which must now be
    // absent.
    EXPECT_FALSE(Squeezed(text).contains(Squeezed(Timeline(input.trips.front()).back())));
    EXPECT_LT(text.split(QLatin1Char('\f'), Qt::SkipEmptyParts).size(), pages.size());
}

// Each case must fail, say why, and leave no regular file at the path.
TEST(PupilReport, SaysWhyWhenItCannotWrite) {
    QTemporaryDir dir;
    struct Case {
        const char* what;
        QString path;
        QDate from, to;
    };
    const Case cases[] = {
        {"missing folder", dir.filePath(QStringLiteral("no/such/folder/report.pdf")),
         QDate(2025, 3, 3), QDate(2025, 3, 16)},
        {"a folder in the way", dir.path(), QDate(2025, 3, 3), QDate(2025, 3, 16)},
        {"period backwards", dir.filePath(QStringLiteral("backwards.pdf")), QDate(2025, 3, 16),
         QDate(2025, 3, 3)},
        {"a pipe in the way", dir.filePath(QStringLiteral("pipe.pdf")), QDate(2025, 3, 3),
         QDate(2025, 3, 16)},
    };
    // A named pipe is created at pipe.pdf before the loop, so the writer finds something that is
    // neither a folder nor a regular file there.
    ASSERT_EQ(mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.pdf"))).constData(), 0600),
              0);
    for (const Case& c : cases) {
        PupilReportInput input = TwoWeeks();
        input.from = c.from;
        input.to = c.to;
        QString problem;
        EXPECT_FALSE(WritePupilReport(c.path, input, &problem)) << c.what;
        EXPECT_FALSE(problem.isEmpty()) << c.what;
        // isFile is false for folders, pipes and missing paths alike, so this checks that no
        // regular file was created.
        EXPECT_FALSE(QFileInfo(c.path).isFile()) << c.what << ": a file was left";
    }
}

// A week with a slow payment, one with a wrong one, one without payments, and a good one.
std::vector<WeekProgress> FourWeeks() {
    // Fields are monday, trips, payments, tries and exact payments; the first week gives 3 tries /
    // 2 payments = 1.5 per payment and 1 / 2 = 50 % exact.
    return {{QDate(2025, 3, 3), 2, 2, 3, 1},
            {QDate(2025, 3, 10), 1, 1, 2, 0},
            {QDate(2025, 3, 17), 1, 0, 0, 0},
            {QDate(2025, 3, 24), 3, 3, 3, 3}};
}

TEST(ProgressPlot, TellsScreenReadersEveryWeekAndFollowsNewWeeks) {
    ProgressPlot plot;
    plot.SetWeeks(FourWeeks());
    EXPECT_EQ(plot.accessibleName(), QStringLiteral("週ごとの成長"));
    const QString said = plot.accessibleDescription();
    for (const QString& week :
         {QStringLiteral("3/3の週: 支払い 2 回、1回あたり 1.5 回、ちょうど 50 %"),
          QStringLiteral("3/10の週: 支払い 1 回、1回あたり 2 回、ちょうど 0 %"),
          QStringLiteral("3/17の週: 支払いなし"),
          QStringLiteral("3/24の週: 支払い 3 回、1回あたり 1 回、ちょうど 100 %")}) {
        EXPECT_TRUE(said.contains(week)) << said.toStdString();
    }
    // Setting new weeks replaces the old ones, so the description must drop the March weeks and
    // read 3 tries for 1 payment, 0 % exact.
    plot.SetWeeks({{QDate(2025, 4, 7), 1, 1, 3, 0}});
    EXPECT_TRUE(plot.accessibleDescription().contains(
        QStringLiteral("4/7の週: 支払い 1 回、1回あたり 3 回、ちょうど 0 %")))
        << plot.accessibleDescription().toStdString();
    EXPECT_FALSE(plot.accessibleDescription().contains(QStringLiteral("3/3")));
}

// Pixels of each series' hue: blue for the tries, vermilion for the exact share.
struct SeriesInk {
    int tries = 0;
    int exact = 0;
};

SeriesInk Ink(const QImage& image) {
    SeriesInk ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // A pixel counts toward a series only when its blue exceeds red by more than 80, or
            // the other way round, so grey axes and text count for neither.
            if (qBlue(pixel) - qRed(pixel) > 80) ++ink.tries;
            if (qRed(pixel) - qBlue(pixel) > 80) ++ink.exact;
        }
    }
    return ink;
}

TEST(ProgressPlot, DrawsBothSeriesAndNothingAtAllForWeeksWithoutPayments) {
    const QSize size(800, 450);
    const QImage plot = RenderProgress(FourWeeks(), size);
    ASSERT_EQ(plot.size(), size);
    std::vector<WeekProgress> unpaid = FourWeeks();
    // Zeroing payments, tries and exact payments while keeping trips leaves only the axes and
    // labels in the series' colours, giving a baseline.
    for (WeekProgress& week : unpaid) week.payments = week.tries = week.exactPayments = 0;
    // Only the axes' labels carry the series' colours then.
    const SeriesInk labels = Ink(RenderProgress(unpaid, size));
    const SeriesInk drawn = Ink(plot);
    // More than 500 pixels of each hue beyond the labels' means both lines were drawn.
    EXPECT_GT(drawn.tries - labels.tries, 500);
    EXPECT_GT(drawn.exact - labels.exact, 500);
    // Twice as many weeks without payments leave the same ink: no point at zero for them.
    std::vector<WeekProgress> longer = unpaid;
    for (const WeekProgress& week : unpaid) {
        // The extra four weeks are 28 days later and keep only their trips, so any ink beyond the
        // baseline would be points drawn at zero.
        longer.push_back({week.monday.addDays(28), week.trips});
    }
    const SeriesInk more = Ink(RenderProgress(longer, size));
    EXPECT_EQ(more.tries, labels.tries);
    EXPECT_EQ(more.exact, labels.exact);
    // An empty size gives a null image rather than a drawing.
    EXPECT_TRUE(RenderProgress(FourWeeks(), QSize()).isNull());
}

}  // namespace
}  // namespace minaton
