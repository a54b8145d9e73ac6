#include "platform/screen_window.h"

#include <QCloseEvent>
#include <QWindow>

namespace minaton {

ScreenWindow::ScreenWindow(const QString& caption, const TwipsRect& clientArea)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(caption);
    // setGeometry places the client area; move() would place the frame.
    const QRect pixels = clientArea.ToPixels();
    setGeometry(pixels);
    setFixedSize(pixels.size());
}

void ScreenWindow::StartOpeningStep() {
    if (OpensOnceDrawn() && windowHandle() != nullptr) {
        windowHandle()->installEventFilter(this);
    } else {
        Activate();
    }
}

void ScreenWindow::closeEvent(QCloseEvent* event) { event->ignore(); }

bool ScreenWindow::eventFilter(QObject* watched, QEvent* event) {
    // The first exposure is drawn while it is handled; the step is queued behind it. Later
    // exposures (the window uncovered, the focus back from another program) open nothing.
    if (watched == windowHandle() && event->type() == QEvent::Expose &&
        windowHandle()->isExposed()) {
        windowHandle()->removeEventFilter(this);
        QMetaObject::invokeMethod(
            this, [this] { Activate(); }, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace minaton
