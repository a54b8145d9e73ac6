/*
 * Draws the weekly progress chart and also gives it in words. PaintProgress lays out a title and a
 * legend that wraps into rows, then a plot with two scales on one grid: tries per payment on the
 * left, up to TriesTop, and the share of exact payments on the right, from 0 to 100 %. Each week
 * takes an equal slot, and a week without payments is shaded and leaves a gap in both lines.
 * RenderProgress paints the chart into a white image, and DescribeProgress states the same numbers
 * week by week.
 */
#include "teacher/desk/progress_drawing.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/fonts.h"

namespace minaton {

namespace {

const QColor kAxis(0x40, 0x40, 0x40);
const QColor kGrid(0xc4, 0xc4, 0xc4);
const QColor kNoPayment(0xec, 0xec, 0xec);
// Blue and vermilion stay apart for every kind of colour vision; the markers and the dashes
// tell them apart in grey print too.
const QColor kTriesColour(0x00, 0x5a, 0xb5);
const QColor kExactColour(0xb8, 0x3c, 0x00);

const QString kTitle = QStringLiteral("週ごとの成長");
const QString kTriesName = QStringLiteral("支払い1回あたりの回数");
const QString kExactName = QStringLiteral("ちょうどの支払いの割合");
const QString kNoPaymentName = QStringLiteral("支払いなしの週");

enum class Series { kTries, kExact };

// Sizes are given in pixels and turned into points at 96 per inch, so 16 px gives 12 pt.
QFont PlotFont(double pixels, bool bold = false) { return ScreenFont(pixels * 72.0 / 96.0, bold); }

QString WeekLabel(QDate monday) { return monday.toString(QStringLiteral("M/d")); }

// Rounds to one place and drops a trailing ".0": 2.96 gives "3" and 2.34 gives "2.3".
QString OneDecimal(double value) {
    QString text = QString::number(std::round(value * 10.0) / 10.0, 'f', 1);
    if (text.endsWith(QStringLiteral(".0"))) text.chop(2);
    return text;
}

// Four equal steps, so that the integer ticks of the left axis fall on the quarters of the
// right one and both share the grid.
int TriesTop(const std::vector<WeekProgress>& weeks) {
    // The top is never below 4, since most starts at 3, and only weeks with payments count. A
    // busiest week of 5.3 tries makes it 8, labelled 0, 2, 4, 6 and 8.
    double most = 3.0;
    for (const WeekProgress& week : weeks) {
        if (week.payments > 0) most = std::max(most, week.TriesPerPayment());
    }
    int top = 4;
    while (top < most) top += 4;
    return top;
}

QPen SeriesPen(Series series) {
    QPen pen(series == Series::kTries ? kTriesColour : kExactColour, 3.0);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::RoundJoin);
    // Both series are drawn 3 wide; only the exact share is dashed.
    if (series == Series::kExact) pen.setDashPattern({3.0, 2.0});
    return pen;
}

void DrawMarker(QPainter& painter, QPointF at, Series series) {
    painter.save();
    // The white outline keeps a marker apart from the line under it and from the other series.
    painter.setPen(QPen(Qt::white, 1.5));
    if (series == Series::kTries) {
        painter.setBrush(kTriesColour);
        painter.drawEllipse(at, 6.5, 6.5);
    } else {
        painter.setBrush(kExactColour);
        painter.drawRect(QRectF(at.x() - 7.0, at.y() - 7.0, 14.0, 14.0));
    }
    painter.restore();
}

// A legend entry: what its line looks like, then its name. Returns its width.
double LegendEntry(QPainter& painter, QPointF at, double height, const QString& name,
                   std::optional<Series> series, bool draw) {
    // A series shows a 40-wide line with its marker in the middle, while the no-payment entry
    // shows a 22-wide shaded swatch; 8 separates the sample from the name.
    const double sample = series ? 40.0 : 22.0;
    const double width = sample + 8.0 + QFontMetricsF(painter.font()).horizontalAdvance(name);
    // With draw false the entry is only measured, which DrawLegend uses to plan its rows before
    // drawing anything.
    if (!draw) return width;
    const double middle = at.y() + height / 2.0;
    if (series) {
        painter.setPen(SeriesPen(*series));
        painter.drawLine(QPointF(at.x(), middle), QPointF(at.x() + sample, middle));
        DrawMarker(painter, QPointF(at.x() + sample / 2.0, middle), *series);
    } else {
        painter.setPen(QPen(kGrid, 1.0));
        painter.setBrush(kNoPayment);
        painter.drawRect(QRectF(at.x(), middle - 9.0, sample, 18.0));
    }
    painter.setPen(kInk);
    painter.drawText(QRectF(at.x() + sample + 8.0, at.y(), width, height),
                     Qt::AlignLeft | Qt::AlignVCenter, name);
    return width;
}

// Lays the legend out in as many rows as the width needs; returns its height.
double DrawLegend(QPainter& painter, const QRectF& area) {
    painter.setFont(PlotFont(16));
    const double rowHeight = QFontMetricsF(painter.font()).height() + 6.0;
    const double gap = 28.0;
    struct Entry {
        QString name;
        std::optional<Series> series;
    };
    const Entry entries[] = {
        {kTriesName, Series::kTries}, {kExactName, Series::kExact}, {kNoPaymentName, std::nullopt}};
    // Each row keeps its entries with their measured widths; the pointers stay valid because the
    // entries array lives until the function returns.
    std::vector<std::vector<std::pair<const Entry*, double>>> rows(1);
    double used = 0.0;
    for (const Entry& entry : entries) {
        const double width = LegendEntry(painter, {}, rowHeight, entry.name, entry.series, false);
        // An entry starts a new row when it would not fit beside the others, but the first entry
        // of a row stays even when it is wider than the area.
        if (!rows.back().empty() && used + gap + width > area.width()) {
            rows.emplace_back();
            used = 0.0;
        }
        used += (rows.back().empty() ? 0.0 : gap) + width;
        rows.back().push_back({&entry, width});
    }
    double y = area.top();
    for (const auto& row : rows) {
        double total = 0.0;
        for (const auto& [entry, width] : row) total += width;
        total += gap * double(row.size() - 1);
        // Each row is centred, and a row wider than the area starts at the left edge.
        double x = area.left() + std::max(0.0, (area.width() - total) / 2.0);
        for (const auto& [entry, width] : row) {
            LegendEntry(painter, QPointF(x, y), rowHeight, entry->name, entry->series, true);
            x += width + gap;
        }
        y += rowHeight;
    }
    // The height is the number of rows times rowHeight, so the plot starts under the last row.
    return y - area.top();
}

void DrawLine(QPainter& painter, const std::vector<std::optional<QPointF>>& points, Series series) {
    painter.setPen(SeriesPen(series));
    painter.setBrush(Qt::NoBrush);
    // A week without payments breaks the line: there is nothing to join across it.
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (points[i - 1] && points[i]) painter.drawLine(*points[i - 1], *points[i]);
    }
    // Markers are drawn after every segment, so no segment of this series crosses over a marker.
    for (const auto& point : points) {
        if (point) DrawMarker(painter, *point, series);
    }
}

}  // namespace

void PaintProgress(QPainter& painter, const QRectF& area, const std::vector<WeekProgress>& weeks) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double pad = 16.0;
    QRectF inner = area.adjusted(pad, pad, -pad, -pad);

    painter.setFont(PlotFont(22, true));
    painter.setPen(kInk);
    const double titleHeight = QFontMetricsF(painter.font()).height();
    painter.drawText(QRectF(inner.left(), inner.top(), inner.width(), titleHeight),
                     Qt::AlignHCenter | Qt::AlignVCenter, kTitle);
    inner.setTop(inner.top() + titleHeight + 8.0);

    // With no weeks only the title and a note are drawn; returning here also keeps the slot width
    // below from dividing by zero.
    if (weeks.empty()) {
        painter.setFont(PlotFont(18));
        painter.drawText(inner, Qt::AlignCenter, QStringLiteral("表示する週がありません"));
        return;
    }

    inner.setTop(inner.top() + DrawLegend(painter, inner) + 10.0);

    const int triesTop = TriesTop(weeks);
    const QFont tickFont = PlotFont(15);
    const QFontMetricsF ticks(tickFont);
    const double tickHeight = ticks.height();
    double leftLabels = 0.0;
    // The left margin fits the widest tries label, from 0 up to triesTop in quarter steps.
    for (int i = 0; i <= 4; ++i) {
        leftLabels =
            std::max(leftLabels, ticks.horizontalAdvance(QString::number(triesTop / 4 * i)));
    }
    const double rightLabels = ticks.horizontalAdvance(QStringLiteral("100 %"));
    const QString leftCaption = QStringLiteral("回数");
    const QString rightCaption = QStringLiteral("割合");

    // Captions above the axes, tick labels beside them, week labels and their caption below.
    QRectF plot = inner;
    // Each side makes room for its tick labels or for half of its caption, which is centred on the
    // axis above, whichever is wider, plus 10.
    plot.setLeft(inner.left() + std::max(leftLabels, ticks.horizontalAdvance(leftCaption) / 2.0) +
                 10.0);
    plot.setRight(inner.right() -
                  std::max(rightLabels, ticks.horizontalAdvance(rightCaption) / 2.0) - 10.0);
    // One text line is left above for the captions and two below for the week labels and their
    // caption.
    plot.setTop(inner.top() + tickHeight + 12.0);
    plot.setBottom(inner.bottom() - 2.0 * tickHeight - 12.0);

    const std::size_t count = weeks.size();
    const double slot = plot.width() / double(count);
    // Weeks sit in the middle of equal slots: 4 weeks across 400 are centred at 50, 150, 250 and
    // 350 from the left. yOfShare puts 0 on the bottom edge and 1 on the top.
    const auto xOf = [&](std::size_t i) { return plot.left() + slot * (double(i) + 0.5); };
    const auto yOfShare = [&](double share) { return plot.bottom() - share * plot.height(); };

    painter.setPen(Qt::NoPen);
    painter.setBrush(kNoPayment);
    // The shading goes first so the grid, axes and lines are painted over it; it is inset 1 on
    // each side so neighbouring shaded weeks stay apart.
    for (std::size_t i = 0; i < count; ++i) {
        if (weeks[i].payments == 0) {
            painter.drawRect(QRectF(plot.left() + slot * double(i) + 1.0, plot.top(),
                                    std::max(1.0, slot - 2.0), plot.height()));
        }
    }

    painter.setFont(tickFont);
    // Five grid lines are drawn, the lowest as the axis. Each line carries a tries label on the
    // left and a percentage on the right, so with a top of 8 the label 4 sits beside 50 %.
    for (int i = 0; i <= 4; ++i) {
        const double y = yOfShare(i / 4.0);
        painter.setPen(QPen(i == 0 ? kAxis : kGrid, i == 0 ? 2.0 : 1.0));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        const QRectF row(0.0, y - tickHeight / 2.0, 0.0, tickHeight);
        painter.setPen(kTriesColour);
        painter.drawText(
            QRectF(inner.left(), row.top(), plot.left() - 8.0 - inner.left(), tickHeight),
            Qt::AlignRight | Qt::AlignVCenter, QString::number(triesTop / 4 * i));
        painter.setPen(kExactColour);
        painter.drawText(
            QRectF(plot.right() + 8.0, row.top(), inner.right() - plot.right() - 8.0, tickHeight),
            Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("%1 %").arg(25 * i));
    }
    painter.setPen(QPen(kAxis, 2.0));
    painter.drawLine(plot.topLeft(), plot.bottomLeft());
    painter.drawLine(plot.topRight(), plot.bottomRight());

    const double captionWidth = 160.0;
    painter.setPen(kTriesColour);
    painter.drawText(
        QRectF(plot.left() - captionWidth / 2.0, inner.top(), captionWidth, tickHeight),
        Qt::AlignCenter, leftCaption);
    painter.setPen(kExactColour);
    painter.drawText(
        QRectF(plot.right() - captionWidth / 2.0, inner.top(), captionWidth, tickHeight),
        Qt::AlignCenter, rightCaption);

    // Every week gets a tick; labels skip weeks when they would run into each other.
    double labelWidth = 0.0;
    for (const WeekProgress& week : weeks) {
        labelWidth = std::max(labelWidth, ticks.horizontalAdvance(WeekLabel(week.monday)));
    }
    // Labels are spaced so that each has its widest width plus 12 clear: a widest label of 30 with
    // a slot of 20 gives every third week.
    const std::size_t every =
        std::max<std::size_t>(1, std::size_t(std::ceil((labelWidth + 12.0) / slot)));
    for (std::size_t i = 0; i < count; ++i) {
        const double x = xOf(i);
        painter.setPen(QPen(kAxis, 2.0));
        painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 5.0));
        if (i % every != 0) continue;
        painter.setPen(kInk);
        painter.drawText(QRectF(x - labelWidth, plot.bottom() + 6.0, 2.0 * labelWidth, tickHeight),
                         Qt::AlignHCenter | Qt::AlignTop, WeekLabel(weeks[i].monday));
    }
    painter.setPen(kInk);
    painter.drawText(
        QRectF(plot.left(), plot.bottom() + 8.0 + tickHeight, plot.width(), tickHeight),
        Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("週（月曜日の日付）"));

    std::vector<std::optional<QPointF>> tries(count), exact(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (weeks[i].payments == 0) continue;
        // Tries are divided by triesTop onto the same 0-to-1 height as the share, so both series
        // use yOfShare.
        tries[i] = QPointF(xOf(i), yOfShare(weeks[i].TriesPerPayment() / triesTop));
        exact[i] = QPointF(xOf(i), yOfShare(weeks[i].ExactShare()));
    }
    // The circles go on top, smaller than the squares, so that both show where they meet.
    DrawLine(painter, exact, Series::kExact);
    DrawLine(painter, tries, Series::kTries);
}

QImage RenderProgress(const std::vector<WeekProgress>& weeks, QSize size) {
    // An empty size gives a null image without painting.
    if (size.isEmpty()) return {};
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Large images are drawn as a plot of about 800 wide, scaled up, so that the text keeps
    // its share of the picture.
    const double ratio = std::max(1.0, size.width() / 800.0);
    image.setDevicePixelRatio(ratio);
    {
        // The painter lives in its own block, so painting has ended before the ratio is reset.
        QPainter painter(&image);
        PaintProgress(painter, QRectF(0.0, 0.0, size.width() / ratio, size.height() / ratio),
                      weeks);
    }
    // The ratio goes back to 1 so that callers get plain pixels: a 1600-wide image is painted at
    // ratio 2 on an 800-wide plan.
    image.setDevicePixelRatio(1.0);
    return image;
}

QString DescribeProgress(const std::vector<WeekProgress>& weeks) {
    if (weeks.empty()) return QStringLiteral("記録された週はありません。");
    QStringList parts;
    for (const WeekProgress& week : weeks) {
        const QString label = WeekLabel(week.monday) + QStringLiteral("の週: ");
        // A week without payments is named as such. Other weeks give the payment count, tries per
        // payment to one decimal and the exact share as a whole percentage, such as 3 payments,
        // 1.5 and 67 %.
        if (week.payments == 0) {
            parts << label + QStringLiteral("支払いなし");
        } else {
            parts << label + QStringLiteral("支払い %1 回、1回あたり %2 回、ちょうど %3 %")
                                 .arg(week.payments)
                                 .arg(OneDecimal(week.TriesPerPayment()))
                                 .arg(qRound(week.ExactShare() * 100.0));
        }
    }
    // Sentences are joined with the Japanese full stop, and one more closes the last.
    return parts.join(QStringLiteral("。")) + QStringLiteral("。");
}

}  // namespace minaton
