// One pupil's weeks as a plot a teacher reads at a glance: how many tries a right payment took
// and how often it was the exact amount; drawn on the screen and in the printed report alike.
#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>
#include <vector>

#include "teacher/desk/trip_story.h"

class QPainter;

namespace minaton {

// The plot's text and axes.
inline const QColor kInk(0x1a, 0x1a, 0x1a);

// The plot of these weeks in `area`, on whatever is already there.
void PaintProgress(QPainter& painter, const QRectF& area, const std::vector<WeekProgress>& weeks);

// The same plot in an image of `size` pixels on white, for printing.
QImage RenderProgress(const std::vector<WeekProgress>& weeks, QSize size);

// The weeks in words, one after the other:
// "3/2の週: 支払い 2 回、1回あたり 1.5 回、ちょうど 50 %。3/9の週: 支払いなし。"
QString DescribeProgress(const std::vector<WeekProgress>& weeks);

}  // namespace minaton
