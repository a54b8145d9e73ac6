/*
 * A frameless top-level window that draws its own title bar and border around a client area kept
 * where the form puts it. The constructor turns the form's area into pixels; Place builds the
 * window around it through PlaceWithin, pulls it onto the screen and fixes its size, and
 * ResizeClientArea places it again. StartOpeningStep runs Activate at once or after the first
 * exposure, seen by eventFilter. Minimizing is undone and close requests are ignored.
 */
#include "platform/screen_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "platform/window_keeper.h"

namespace minaton {

TitleBar::TitleBar(QWidget* window) : QWidget(window) { setFocusPolicy(Qt::NoFocus); }

// Colours follow whether the window is active; changeEvent repaints the bar when that changes.
void TitleBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QFont font = QApplication::font();
    font.setBold(true);
    painter.setFont(font);
    const bool active = window()->isActiveWindow();
    painter.fillRect(rect(), active ? kActive : kInactive);
    painter.setPen(active ? QColor(Qt::white) : QColor(32, 32, 32));
    // The 16 pixels are the 8-pixel inset on each side of the text.
    const QString caption =
        painter.fontMetrics().elidedText(window()->windowTitle(), Qt::ElideRight, width() - 16);
    painter.drawText(rect().adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, caption);
}

// The client area keeps the form's position and size; the window grows outward from it by the
// border and the title bar.
ScreenWindow::ScreenWindow(const QString& caption, const TwipsRect& clientArea)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::CustomizeWindowHint),
      wantedClient_(clientArea.ToPixels()),
      titleBar_(new TitleBar(this)),
      client_(new QWidget(this)) {
    setWindowTitle(caption);
    Place();
}

QSize ScreenWindow::WindowSizeFor(const QSize& client) {
    return client + QSize(2 * kBorder, 2 * kBorder + TitleBar::kHeight);
}

// Example: with 1920 pixels available from 0, an 800-wide window at left 1500 moves to 1920 - 800
// = 1120; one wider than the screen is held at its left edge by the max, so its top left stays
// visible.
QRect ScreenWindow::PlaceWithin(const QRect& client, const QRect& available) {
    QRect window(client.topLeft() - QPoint(kBorder, kBorder + TitleBar::kHeight),
                 WindowSizeFor(client.size()));
    // With no screen known the window stays where the form puts it.
    if (available.isEmpty()) return window;
    window.moveLeft(std::max(available.left(),
                             std::min(window.left(), available.right() + 1 - window.width())));
    window.moveTop(std::max(available.top(),
                            std::min(window.top(), available.bottom() + 1 - window.height())));
    return window;
}

void ScreenWindow::ResizeClientArea(const QSize& size) {
    wantedClient_.setSize(size);
    Place();
}

void ScreenWindow::Place() {
    // The screen under the client area's centre, else the primary one.
    const QScreen* screen = QGuiApplication::screenAt(wantedClient_.center());
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    const QRect window =
        PlaceWithin(wantedClient_, screen != nullptr ? screen->availableGeometry() : QRect());
    setGeometry(window);
    // A fixed size keeps the window from being resized away from its form.
    setFixedSize(window.size());
    titleBar_->setGeometry(kBorder, kBorder, window.width() - 2 * kBorder, TitleBar::kHeight);
    client_->setGeometry(kBorder, kBorder + TitleBar::kHeight, wantedClient_.width(),
                         wantedClient_.height());
}

void ScreenWindow::showEvent(QShowEvent* event) {
    // Before the window is mapped, when the window manager reads the hints.
    KeepWithPupil(*this);
    QWidget::showEvent(event);
}

void ScreenWindow::StartOpeningStep() {
    // Without a native window no exposure can be watched, so the step runs at once.
    if (OpensOnceDrawn() && windowHandle() != nullptr) {
        windowHandle()->installEventFilter(this);
    } else {
        Activate();
    }
}

void ScreenWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) titleBar_->update();
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) {
        // Back at once, after the window manager has finished hiding it.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Only a screen still shown is brought back.
                if (!isVisible()) return;  // the screen was left meanwhile
                setWindowState(windowState() & ~Qt::WindowMinimized);
                show();
                raise();
                activateWindow();
            },
            Qt::QueuedConnection);
    }
    QWidget::changeEvent(event);
}

// The window stays open on a close request.
void ScreenWindow::closeEvent(QCloseEvent* event) { event->ignore(); }

void ScreenWindow::PaintBorder(QWidget& window) {
    QPainter painter(&window);
    painter.setPen(window.isActiveWindow() ? TitleBar::kActive : QColor(120, 128, 140));
    painter.drawRect(window.rect().adjusted(0, 0, -1, -1));
}

void ScreenWindow::paintEvent(QPaintEvent*) { PaintBorder(*this); }

bool ScreenWindow::eventFilter(QObject* watched, QEvent* event) {
    // The first exposure is drawn while it is handled; the step is queued behind it. Later
    // exposures (the window uncovered, the focus back from another program) open nothing.
    if (watched == windowHandle() && event->type() == QEvent::Expose &&
        windowHandle()->isExposed()) {
        windowHandle()->removeEventFilter(this);
        QMetaObject::invokeMethod(
            this, [this] { Activate(); }, Qt::QueuedConnection);
    }
    // The exposure still reaches the window, which draws it before the queued step runs.
    return QWidget::eventFilter(watched, event);
}

}  // namespace minaton
