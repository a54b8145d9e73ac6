/*
 * Holds a copy of one pupil's weekly progress, paints it with PaintProgress and gives screen
 * readers the same weeks as text through DescribeProgress. Changing the weeks through SetWeeks
 * keeps the picture and that text in step.
 */
#include "teacher/widgets/progress_plot.h"

#include <QPainter>
#include <algorithm>

namespace minaton {

ProgressPlot::ProgressPlot(QWidget* parent) : QWidget(parent) {
    setMinimumSize(640, 360);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QStringLiteral("週ごとの成長"));
    setAccessibleDescription(DescribeProgress(weeks_));
}

void ProgressPlot::SetWeeks(const std::vector<WeekProgress>& weeks) {
    weeks_ = weeks;
    setAccessibleDescription(DescribeProgress(weeks_));
    update();
}

QSize ProgressPlot::sizeHint() const { return {800, 450}; }

QSize ProgressPlot::minimumSizeHint() const { return {640, 360}; }

void ProgressPlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    PaintProgress(painter, QRectF(rect()), weeks_);
    // The focus frame is 3 px wide and inset by half its width, so all of it falls inside the
    // widget.
    if (hasFocus()) {
        painter.setPen(QPen(kInk, 3.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
    }
}

}  // namespace minaton
