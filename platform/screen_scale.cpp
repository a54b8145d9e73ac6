#include "platform/screen_scale.h"

#include <unistd.h>

#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace minaton {

namespace {

constexpr double kStep = 0.25;
// Scales closer than this are the same; Qt's own factor need not be an exact quarter.
constexpr double kSameScale = 0.01;

bool FitsAt(const std::vector<QSize>& windows, const QSize& available, double scale) {
    return std::all_of(windows.begin(), windows.end(), [&](const QSize& window) {
        return window.width() * scale <= available.width() + kSameScale &&
               window.height() * scale <= available.height() + kSameScale;
    });
}

}  // namespace

double FittingScale(const std::vector<QSize>& windows, const QSize& available, double current) {
    if (current <= 1.0 || available.isEmpty() || FitsAt(windows, available, current)) {
        return current;
    }
    double largest = current;
    for (const QSize& window : windows) {
        if (window.isEmpty()) continue;
        largest = std::min({largest, double(available.width()) / window.width(),
                            double(available.height()) / window.height()});
    }
    return std::max(1.0, std::floor(largest / kStep + kSameScale) * kStep);
}

void RestartAtFittingScale(const std::vector<QSize>& windows, char** arguments) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const double current = screen->devicePixelRatio();
    const QSize available = (QSizeF(screen->availableGeometry().size()) * current).toSize();
    const double fitting = FittingScale(windows, available, current);
    if (fitting > current - kSameScale) return;

    // Qt multiplies the desktop's scale by this factor; the new one takes the scale to `fitting`.
    bool given = false;
    double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&given);
    if (!given || factor <= 0) factor = 1.0;
    factor *= fitting / current;
    qputenv("QT_SCALE_FACTOR", QByteArray::number(factor, 'g', 8));
    std::fprintf(stderr, "the windows do not fit the screen at scale %.2f; starting at %.2f\n",
                 current, fitting);
    std::fflush(stderr);
    execv("/proc/self/exe", arguments);
    // Could not start again: this scale, with each window moved onto the screen as far as it goes.
    std::perror("restart at a fitting scale");
}

}  // namespace minaton
