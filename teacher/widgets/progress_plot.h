// One pupil's weeks as a plot on the progress page.
#pragma once

#include <QSize>
#include <QWidget>
#include <vector>

#include "teacher/desk/progress_drawing.h"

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

}  // namespace minaton
