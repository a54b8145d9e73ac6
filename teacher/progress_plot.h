// One pupil's weeks as a plot a teacher reads at a glance: how many tries a right payment took
// and how often it was the exact amount.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>
#include <vector>

#include "teacher/trip_story.h"

namespace minaton {

class ProgressPlot : public QWidget {
public:
    explicit ProgressPlot(QWidget* parent = nullptr);

    // Shows these weeks and tells screen readers their values.
    void SetWeeks(const std::vector<WeekProgress>& weeks);
    const std::vector<WeekProgress>& Weeks() const { return weeks_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<WeekProgress> weeks_;
};

// The same plot in an image of `size` pixels on white, for printing.
QImage RenderProgress(const std::vector<WeekProgress>& weeks, QSize size);

// The weeks in words, one after the other:
// "3/2の週: 支払い 2 回、1回あたり 1.5 回、ちょうど 50 %。3/9の週: 支払いなし。"
QString DescribeProgress(const std::vector<WeekProgress>& weeks);

}  // namespace minaton
