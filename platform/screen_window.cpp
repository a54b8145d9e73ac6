#include "platform/screen_window.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace minaton {

TitleBar::TitleBar(QWidget* window) : QWidget(window) { setFocusPolicy(Qt::NoFocus); }

void TitleBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QFont font = QApplication::font();
    font.setBold(true);
    painter.setFont(font);
    const bool active = window()->isActiveWindow();
    painter.fillRect(rect(), active ? kActive : kInactive);
    painter.setPen(active ? QColor(Qt::white) : QColor(32, 32, 32));
    const QString caption =
        painter.fontMetrics().elidedText(window()->windowTitle(), Qt::ElideRight, width() - 16);
    painter.drawText(rect().adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, caption);
}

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

QRect ScreenWindow::PlaceWithin(const QRect& client, const QRect& available) {
    QRect window(client.topLeft() - QPoint(kBorder, kBorder + TitleBar::kHeight),
                 WindowSizeFor(client.size()));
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
    const QScreen* screen = QGuiApplication::screenAt(wantedClient_.center());
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    const QRect window =
        PlaceWithin(wantedClient_, screen != nullptr ? screen->availableGeometry() : QRect());
    setGeometry(window);
    setFixedSize(window.size());
    titleBar_->setGeometry(kBorder, kBorder, window.width() - 2 * kBorder, TitleBar::kHeight);
    client_->setGeometry(kBorder, kBorder + TitleBar::kHeight, wantedClient_.width(),
                         wantedClient_.height());
}

namespace {

// Sets a property of the window's X window, when it has one.
void SetXProperty(const QWidget& window, const QByteArray& name, const QByteArray& type,
                  std::span<const std::uint32_t> values) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) return;
    xcb_connection_t* connection = x11->connection();
    const auto atom = [connection](const QByteArray& atomName) -> xcb_atom_t {
        const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(
            connection, 0, static_cast<std::uint16_t>(atomName.size()), atomName.constData());
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
        if (reply == nullptr) return XCB_ATOM_NONE;
        const xcb_atom_t found = reply->atom;
        free(reply);
        return found;
    };
    const xcb_atom_t property = atom(name);
    const xcb_atom_t kind = atom(type);
    if (property == XCB_ATOM_NONE || kind == XCB_ATOM_NONE) return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window.winId()), property, kind, 32,
                        static_cast<std::uint32_t>(values.size()), values.data());
}

// Asks an X window manager for no frame and for moving as the only function, in the Motif hints
// most of them read: Qt asks for no frame but leaves the functions, so minimise and close stay
// in their window menus and keys.
void AskForMovingOnly(const QWidget& window) {
    constexpr std::uint32_t kFunctions = 1 << 0;
    constexpr std::uint32_t kDecorations = 1 << 1;
    constexpr std::uint32_t kMove = 1 << 2;
    const std::array<std::uint32_t, 5> hints{kFunctions | kDecorations, kMove, 0, 0, 0};
    SetXProperty(window, QByteArrayLiteral("_MOTIF_WM_HINTS"), QByteArrayLiteral("_MOTIF_WM_HINTS"),
                 hints);
}

// On every workspace, so that changing workspace (a key, the wheel on the desktop) never takes
// the window from the pupil.
void AskForEveryWorkspace(const QWidget& window) {
    const std::array<std::uint32_t, 1> everyDesktop{0xFFFFFFFF};
    SetXProperty(window, QByteArrayLiteral("_NET_WM_DESKTOP"), QByteArrayLiteral("CARDINAL"),
                 everyDesktop);
}

}  // namespace

void ScreenWindow::showEvent(QShowEvent* event) {
    // Before the window is mapped, when the window manager reads the hints.
    AskForMovingOnly(*this);
    AskForEveryWorkspace(*this);
    QWidget::showEvent(event);
}

void ScreenWindow::StartOpeningStep() {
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

void ScreenWindow::closeEvent(QCloseEvent* event) { event->ignore(); }

void ScreenWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(isActiveWindow() ? TitleBar::kActive : QColor(120, 128, 140));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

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
