/*
 * Builds a pupil's learning report as an A4 PDF. The first part holds totals, the errand cards,
 * the weekly table and the progress plot; when trip details are asked for, one more part follows
 * for each trip. Each part is an HTML QTextDocument laid out at the page's width on the PDF writer
 * itself. PageFlow then decides which report page, and how far down, each page of each part goes.
 * The drawing loop paints those slices and a footer on every page. Output goes through a QSaveFile
 * and is committed only after painting ends.
 */
#include "teacher/desk/pupil_report.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <cmath>
#include <memory>

#include "common/store.h"
#include "platform/fonts.h"
#include "record/trips/trip_events.h"
#include "teacher/desk/errand_tally.h"
#include "teacher/desk/progress_drawing.h"
#include "teacher/desk/trip_story.h"
#include "teacher/desk/whole_file.h"

namespace minaton {

namespace {

// The summary's img tag names this URL, and the rendered plot is added to that document under it,
// so both sides must use this one value.
const QUrl kPlotImage(QStringLiteral("minaton-report:progress.png"));
// Page sizes read from the writer are in these dots. The footer height is converted with it, and
// HTML image sizes are scaled by 96 over it.
constexpr int kDotsPerInch = 300;
// Reserved below the text area of each page for the footer line.
constexpr double kFooterMillimetres = 10.0;

// Everything from the record is escaped: pupils' names and typed texts come from outside.
QString Html(const QString& text) { return text.toHtmlEscaped(); }

QString LongDate(QDate date) { return date.toString(QStringLiteral("yyyy年M月d日")); }

// Rounds to one decimal and drops a trailing ".0": 1.46 gives "1.5", 2.04 gives "2.0" and then
// "2".
QString OneDecimal(double value) {
    QString text = QString::number(std::round(value * 10.0) / 10.0, 'f', 1);
    if (text.endsWith(QStringLiteral(".0"))) text.chop(2);
    return text;
}

// Cells go in as given, not escaped, so callers escape record text first. Header cells use th,
// which kStyle shades grey.
QString Row(const QStringList& cells, bool head = false) {
    const QString tag = head ? QStringLiteral("th") : QStringLiteral("td");
    QString row = QStringLiteral("<tr>");
    for (const QString& cell : cells) {
        row += QStringLiteral("<%1>%2</%1>").arg(tag, cell);
    }
    return row + QStringLiteral("</tr>");
}

// Width is text so that percentages such as "60%" can be passed.
QString TableStart(const QString& width) {
    return QStringLiteral(
               "<table border=\"1\" cellspacing=\"0\" cellpadding=\"5\" width=\"%1\" "
               "style=\"border-collapse: collapse; border-color: #606060; margin-bottom: 4px;\">")
        .arg(width);
}

// A trip counts as right when paidWith holds any value, and as exact only when that value is
// kExact; an empty paidWith counts as neither.
QString SumsHtml(const std::vector<TripSummary>& summaries) {
    int complete = 0, tries = 0, right = 0, exact = 0;
    for (const TripSummary& trip : summaries) {
        if (trip.complete) ++complete;
        tries += trip.paymentTries;
        if (trip.paidWith) ++right;
        if (trip.paidWith == trip_events::kExact) ++exact;
    }
    const auto times = [](int count) { return QStringLiteral("%1 回").arg(count); };
    QString html = QStringLiteral("<h2>まとめ</h2>") + TableStart(QStringLiteral("60%"));
    html += Row({QStringLiteral("買い物"), times(int(summaries.size()))});
    html += Row({QStringLiteral("終わりまでできた買い物"), times(complete)});
    html += Row({QStringLiteral("支払いをした回数（やり直しも数える）"), times(tries)});
    html += Row({QStringLiteral("正しくできた支払い"), times(right)});
    html += Row({QStringLiteral("ちょうどの金額で払えた支払い"), times(exact)});
    return html + QStringLiteral("</table>");
}

// The cards given to the pupil and those they shopped by in the period, with how each came out.
QString ErrandsHtml(const PupilReportInput& input, const std::vector<TripSummary>& summaries) {
    // With no cards to show, the whole section, heading included, is left out.
    const std::vector<CardOutcome> outcomes = PupilsCards(input.cards, input.pupilId, summaries);
    if (outcomes.empty()) return {};
    const ErrandCounts counts = Count(outcomes);
    QString html = QStringLiteral("<h2>おつかいメモ</h2>");
    html += QStringLiteral(
                "<p>渡したメモ %1 枚のうち、メモのとおりに買えたのは %2 枚、"
                "そのうち 1 回目の支払いでできたのは %3 枚です。</p>")
                .arg(counts.given)
                .arg(counts.done)
                .arg(counts.doneFirstTry);
    html += TableStart(QStringLiteral("100%"));
    html += Row({QStringLiteral("メモ"), QStringLiteral("売り場"), QStringLiteral("買い物"),
                 QStringLiteral("メモのとおりに"), QStringLiteral("1回目の支払いで")},
                true);
    for (const CardOutcome& outcome : outcomes) {
        QString name = Html(outcome.name);
        if (!outcome.given) name += QStringLiteral("（いまは渡していないメモ）");
        // The status column reads "できた" when done, "まだ" when the card was never shopped by, and
        // "まだできていない" when it was tried without success.
        html += Row({name, Html(ShopName(outcome.shop)), QStringLiteral("%1 回").arg(outcome.trips),
                     outcome.done         ? QStringLiteral("できた")
                     : outcome.trips == 0 ? QStringLiteral("まだ")
                                          : QStringLiteral("まだできていない"),
                     outcome.doneFirstTry ? QStringLiteral("できた") : QStringLiteral("—")});
    }
    return html + QStringLiteral("</table>");
}

// plotWidth and plotHeight are 96-per-inch pixels for the img tag; the image itself is rendered at
// the writer's dots.
QString WeeksHtml(const std::vector<WeekProgress>& weeks, double plotWidth, double plotHeight) {
    QString html = QStringLiteral("<h2>週ごとの記録</h2>");
    html += QStringLiteral(
                "<p style=\"margin-top: 0px;\"><img src=\"%1\" width=\"%2\" height=\"%3\"></p>")
                .arg(kPlotImage.toString())
                .arg(qRound(plotWidth))
                .arg(qRound(plotHeight));
    html += TableStart(QStringLiteral("100%"));
    html += Row(
        {QStringLiteral("週（月曜日）"), QStringLiteral("買い物"), QStringLiteral("正しい支払い"),
         QStringLiteral("かかった回数"), QStringLiteral("1回あたり"), QStringLiteral("ちょうど")},
        true);
    for (const WeekProgress& week : weeks) {
        const QString monday = week.monday.toString(QStringLiteral("M月d日"));
        // Weeks without a right payment show dashes instead of the per-payment figures.
        if (week.payments == 0) {
            html += Row({monday, QStringLiteral("%1 回").arg(week.trips), QStringLiteral("なし"),
                         QStringLiteral("—"), QStringLiteral("—"), QStringLiteral("—")});
        } else {
            html += Row({monday, QStringLiteral("%1 回").arg(week.trips),
                         QStringLiteral("%1 回").arg(week.payments),
                         QStringLiteral("%1 回").arg(week.tries),
                         QStringLiteral("%1 回").arg(OneDecimal(week.TriesPerPayment())),
                         QStringLiteral("%1 %").arg(qRound(week.ExactShare() * 100.0))});
        }
    }
    return html + QStringLiteral("</table>");
}

QString TripHtml(const TripRecord& trip, const TripSummary& summary) {
    // Static, so the Japanese locale is built once; it makes "ddd" give Japanese weekday names.
    static const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    const QString when =
        summary.started.isValid()
            ? japanese.toString(summary.started, QStringLiteral("M月d日（ddd） H:mm"))
            : QStringLiteral("日時不明");
    QString html = QStringLiteral("<h3>%1　%2　— %3</h3>")
                       .arg(Html(when), Html(ShopName(summary.shop)), Html(summary.state));
    QStringList facts;
    if (summary.budget) facts << QStringLiteral("予算 %1 円").arg(*summary.budget);
    facts << QStringLiteral("支払いをした回数 %1 回").arg(summary.paymentTries);
    if (summary.paidWith) {
        if (const auto* paid = trip_events::OutcomeNamed(*summary.paidWith)) facts << paid->report;
    }
    if (!summary.errandCard.isEmpty()) {
        // errandMatched has three cases: no value adds nothing after the card's name, true adds
        // "のとおりに買えた", and false adds "とちがう買い物".
        facts << QStringLiteral("おつかいメモ「%1」%2")
                     .arg(summary.errandName, !summary.errandMatched ? QString()
                                              : *summary.errandMatched
                                                  ? QStringLiteral("のとおりに買えた")
                                                  : QStringLiteral("とちがう買い物"));
    }
    // The joined facts are escaped once, including each outcome's report text.
    html += QStringLiteral("<p>%1</p>").arg(Html(facts.join(QStringLiteral("、"))));
    // Each timeline sentence is escaped on its own before going into a list item.
    const QStringList timeline = Timeline(trip);
    if (timeline.isEmpty()) {
        return html + QStringLiteral("<p>記録された出来事はありません。</p>");
    }
    html += QStringLiteral("<ul>");
    for (const QString& sentence : timeline) {
        html += QStringLiteral("<li>%1</li>").arg(Html(sentence));
    }
    return html + QStringLiteral("</ul>");
}

// Opens the html and body elements; ReportPart closes them around each part's body.
const QString kStyle = QStringLiteral(
    "<html><head><style>"
    "h1 { font-size: 22pt; margin-bottom: 2px; }"
    "h2 { font-size: 15pt; margin-top: 24px; margin-bottom: 8px; }"
    "h3 { font-size: 12pt; margin-top: 16px; margin-bottom: 2px; }"
    "th { background-color: #e4e4e4; }"
    "p.name { font-size: 18pt; font-weight: bold; margin-top: 4px; }"
    "</style></head><body>");

// The first pages: who, when, the sums and the weeks.
QString SummaryHtml(const PupilReportInput& input, const std::vector<TripSummary>& summaries,
                    const std::vector<WeekProgress>& weeks, double plotWidth, double plotHeight) {
    QString html = QStringLiteral("<h1>学習の記録</h1>");
    html += QStringLiteral("<p class=\"name\">%1</p>").arg(Html(input.pupil));
    html += QStringLiteral("<p>");
    if (!input.school.isEmpty()) {
        html += QStringLiteral("学校: %1<br>").arg(Html(input.school));
    }
    html += QStringLiteral("期間: %1 〜 %2<br>作成日: %3</p>")
                .arg(LongDate(input.from), LongDate(input.to), LongDate(QDate::currentDate()));
    html += SumsHtml(summaries);
    html += ErrandsHtml(input, summaries);
    html += WeeksHtml(weeks, plotWidth, plotHeight);
    return html;
}

// A part of the report laid out on its own at the width of the page. A part taller than a page
// flows over pages of its own.
class ReportPart {
public:
    // Laying out on the PDF device makes font metrics match the printed result. A zero margin
    // makes the document's page exactly the usable page area, and setPageSize splits it into pages
    // of that height.
    ReportPart(const QString& bodyHtml, const QFont& font, const QSizeF& page,
               QPaintDevice* device) {
        document_.documentLayout()->setPaintDevice(device);
        document_.setDefaultFont(font);
        document_.setDocumentMargin(0.0);
        document_.setPageSize(page);
        document_.setHtml(kStyle + bodyHtml + QStringLiteral("</body></html>"));
    }
    QTextDocument& Document() { return document_; }
    int Pages() const { return document_.pageCount(); }
    // How far down its last page the part reaches.
    double LastPageHeight() const {
        const double bottom =
            document_.documentLayout()->blockBoundingRect(document_.lastBlock()).bottom();
        // Subtracts the full pages before the last one. For example, with a page height of 3000
        // and a bottom at 3700 over 2 pages, the part reaches 700 down its last page.
        return bottom - (Pages() - 1) * document_.pageSize().height();
    }

private:
    QTextDocument document_;
};

// Where one page of a part goes: on which page of the report, how far down.
struct Placement {
    ReportPart* part;
    int partPage;
    int page;
    double top;
};

// Parts one after the other, each trip kept whole on a page where it fits; a part that starts on
// a fresh page when `freshPage`.
class PageFlow {
public:
    explicit PageFlow(double pageHeight) : pageHeight_(pageHeight) {}

    void Add(ReportPart& part, bool freshPage = false) {
        // Only a one-page part that fits in the space left counts as fitting; a multi-page part
        // always starts a new page unless the current one is empty.
        const bool fits = part.Pages() == 1 && top_ + part.LastPageHeight() <= pageHeight_;
        // A new page is started only when something is already on this one, so an empty page is
        // never skipped, even for a fresh-page part.
        if (top_ > 0.0 && (freshPage || !fits)) {
            ++page_;
            top_ = 0.0;
        }
        for (int i = 0; i < part.Pages(); ++i) {
            // The first page of the part goes at the current top; its later pages start at the top
            // of the pages that follow.
            placements_.push_back({&part, i, page_ + i, i == 0 ? top_ : 0.0});
        }
        page_ += part.Pages() - 1;
        // After a multi-page part, the next part starts below the content of that part's last
        // page.
        top_ = (part.Pages() == 1 ? top_ : 0.0) + part.LastPageHeight();
    }
    int Pages() const { return page_ + 1; }
    const std::vector<Placement>& Placements() const { return placements_; }

private:
    const double pageHeight_;
    int page_ = 0;
    double top_ = 0.0;
    std::vector<Placement> placements_;
};

}  // namespace

// Returns false and, when problem is not null, puts a message for the teacher there.
bool WritePupilReport(const QString& pdfPath, const PupilReportInput& input, QString* problem) {
    const auto fail = [&](const QString& text) {
        if (problem) *problem = text;
        return false;
    };
    // A period with an invalid end, or one ending before it starts, is refused before any file is
    // touched.
    if (!input.from.isValid() || !input.to.isValid() || input.from > input.to) {
        return fail(QStringLiteral("期間が正しくありません（%1 〜 %2）。")
                        .arg(LongDate(input.from), LongDate(input.to)));
    }
    // Written aside and put in place at the end: a half-written report never replaces a whole one.
    QSaveFile file(pdfPath);
    const QString where = QDir::toNativeSeparators(pdfPath);
    // A device, a pipe or a folder there would be replaced by the file.
    if (!IsPlainFileOrAbsent(QFile::encodeName(pdfPath).toStdString())) {
        return fail(QStringLiteral("%1 はふつうのファイルではないので、書けません。").arg(where));
    }
    if (!file.open(QIODevice::WriteOnly)) {
        return fail(QStringLiteral("%1 に書けません: %2").arg(where, file.errorString()));
    }
    {
        QPdfWriter writer(&file);
        writer.setResolution(kDotsPerInch);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(15.0, 15.0, 15.0, 10.0),
                                         QPageLayout::Millimeter));
        writer.setTitle(QStringLiteral("学習の記録 %1").arg(input.pupil));
        writer.setCreator(QStringLiteral("minaton"));

        QFont body(ScreenFont(10.0).family());
        body.setPointSizeF(10.5);
        // 10 mm at 300 dots per inch is about 118 dots.
        const double footer = kFooterMillimetres / 25.4 * kDotsPerInch;
        // The text area stops above the footer, and the footer is drawn in the strip below it.
        const QSizeF page(writer.width(), writer.height() - footer);

        // Image sizes in the HTML are pixels at 96 per inch, scaled to the writer's dots.
        const double plotWidth = page.width() * 96.0 / kDotsPerInch;
        // Same 0.55 aspect as the image rendered for the resource below, so the plot is not
        // stretched.
        const double plotHeight = plotWidth * 0.55;
        std::vector<TripSummary> summaries;
        summaries.reserve(input.trips.size());
        for (const TripRecord& trip : input.trips) summaries.push_back(Summarize(trip));
        // summaries stays index-aligned with input.trips; the trip loop below pairs them by index.
        const std::vector<WeekProgress> weeks = WeeklyProgress(summaries, input.from, input.to);

        // The summary first, then each trip on the pages after it, kept whole where it fits.
        std::vector<std::unique_ptr<ReportPart>> parts;
        // Parts are owned through unique_ptr, so the references that PageFlow keeps stay valid
        // while the vector grows.
        const auto part = [&](const QString& html) -> ReportPart& {
            parts.push_back(std::make_unique<ReportPart>(html, body, page, &writer));
            return *parts.back();
        };
        PageFlow flow(page.height());
        ReportPart& summary = part(SummaryHtml(input, summaries, weeks, plotWidth, plotHeight));
        summary.Document().addResource(
            QTextDocument::ImageResource, kPlotImage,
            RenderProgress(weeks, QSize(qRound(page.width()), qRound(page.width() * 0.55))));
        flow.Add(summary);
        // The first trip carries the section heading and starts on a fresh page. With no trips, a
        // notice takes its place on a fresh page.
        if (input.tripDetails) {
            const QString heading = QStringLiteral("<h2>買い物の記録</h2>");
            if (input.trips.empty()) {
                flow.Add(part(heading + QStringLiteral("<p>この期間の買い物はありません。</p>")),
                         true);
            }
            for (std::size_t i = 0; i < input.trips.size(); ++i) {
                const QString trip = TripHtml(input.trips[i], summaries[i]);
                flow.Add(part(i == 0 ? heading + trip : trip), i == 0);
            }
        }

        QPainter painter;
        if (!painter.begin(&writer)) {
            // Discards the partly written output, so an existing file at that path is left as it
            // was.
            file.cancelWriting();
            return fail(QStringLiteral("%1 に PDF を書けません。").arg(where));
        }
        // The plot's thin lines and small figures stay sharp in print: not stored as JPEG.
        painter.setRenderHint(QPainter::LosslessImageRendering);
        QFont footFont = body;
        footFont.setPointSizeF(9.0);
        const QFontMetricsF footMetrics(footFont, &writer);
        const int pages = flow.Pages();
        // Placements are stored in page order, so one iterator advances alongside the page loop.
        auto placement = flow.Placements().begin();
        for (int i = 0; i < pages; ++i) {
            if (i > 0) writer.newPage();
            for (; placement != flow.Placements().end() && placement->page == i; ++placement) {
                // The clip rectangle picks this page's slice of the part, and the translation
                // moves it to its slot. For example, with part page 1 of height 3000 placed at top
                // 0, the slice from y 3000 is drawn shifted up by 3000.
                const double partTop = placement->partPage * page.height();
                painter.save();
                painter.translate(0.0, placement->top - partTop);
                placement->part->Document().drawContents(&painter,
                                                         QRectF(QPointF(0.0, partTop), page));
                painter.restore();
            }
            painter.setFont(footFont);
            painter.setPen(Qt::black);
            const QString pageText = QStringLiteral("%1 / %2 ページ").arg(i + 1).arg(pages);
            // Leaves room for the page number plus a gap of four average characters, so the name
            // is elided before the two texts meet.
            const double nameWidth = page.width() - footMetrics.horizontalAdvance(pageText) -
                                     footMetrics.averageCharWidth() * 4.0;
            const QRectF line(0.0, page.height(), page.width(), footer);
            painter.drawText(
                line, Qt::AlignLeft | Qt::AlignBottom,
                footMetrics.elidedText(QStringLiteral("%1　学習の記録").arg(input.pupil),
                                       Qt::ElideRight, nameWidth));
            painter.drawText(line, Qt::AlignRight | Qt::AlignBottom, pageText);
        }
        // The painter ends and the writer goes out of scope before the file is committed.
        painter.end();
    }
    QString why;
    // The commit's own message becomes the problem reported.
    if (!CommitWhole(file, &why)) return fail(why);
    return true;
}

}  // namespace minaton
