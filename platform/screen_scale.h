// The scale a program starts at: the desktop's own, unless its windows would not fit on the
// screen at it.
#pragma once

#include <QSize>
#include <vector>

namespace minaton {

// The largest scale, in steps of a quarter and never above `current` or below 1, at which each
// of `windows` (in pixels at scale 1) fits in `available` (in the screen's own pixels).
double FittingScale(const std::vector<QSize>& windows, const QSize& available, double current);

// When the program's windows do not fit the primary screen at the scale it was started at,
// starts the program again at the scale that fits (the same process, arguments and folder).
// `arguments` are the program's own, as they were before the application took its options.
// Returns only when the scale stays.
void RestartAtFittingScale(const std::vector<QSize>& windows, char** arguments);

}  // namespace minaton
