#include "platform/screen_window.h"

#include <QCloseEvent>

namespace minaton {

ScreenWindow::ScreenWindow(const QString& caption, const TwipsRect& clientArea)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(caption);
    // setGeometry places the client area; move() would place the frame.
    const QRect pixels = clientArea.ToPixels();
    setGeometry(pixels);
    setFixedSize(pixels.size());
}

void ScreenWindow::closeEvent(QCloseEvent* event) { event->ignore(); }

}  // namespace minaton
