#include "platform/screen_flow.h"

#include <QApplication>
#include <QWindow>

#include "platform/message_line.h"

namespace minaton {

QString FormName(ScreenName screen) {
    return QStringLiteral("Form%1").arg(static_cast<int>(screen));
}

ScreenFlow::ScreenFlow() {
    // A screen left goes once the next one holds the focus: hidden before, the window manager
    // would hand the focus to another program's window (the launcher) in between.
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &leftTooLong_,
                     [this] { LetGoOnceCurrentIsActive(); });
    leftTooLong_.setSingleShot(true);
    leftTooLong_.setInterval(1000);
    QObject::connect(&leftTooLong_, &QTimer::timeout, [this] { LetGoOfLeftScreens(); });
}

ScreenFlow::~ScreenFlow() {
    LetGoOfLeftScreens();
    delete current_.data();
}

void ScreenFlow::GoToScreen(ScreenName target) {
    ScreenWindow* next = BuildScreen(target);
    // The screen that asked for the change is still on the stack, so it goes once its handler
    // has returned and the next screen is active; from now on it is forgotten.
    if (current_) {
        left_.push_back(current_);
        leftTooLong_.start();
    }
    current_ = next;
    next->show();
    next->raise();
    next->activateWindow();
    next->StartOpeningStep();
    LetGoOnceCurrentIsActive();
}

void ScreenFlow::LetGoOnceCurrentIsActive() {
    // A question the screen opened at once holds the focus for it.
    const QWindow* focus = QGuiApplication::focusWindow();
    while (focus && current_ && focus != current_->windowHandle()) focus = focus->transientParent();
    if (focus && !left_.empty()) LetGoOfLeftScreens();
}

void ScreenFlow::LetGoOfLeftScreens() {
    for (const QPointer<ScreenWindow>& screen : left_) {
        if (!screen) continue;
        HideForGood(screen);
        screen->deleteLater();
    }
    left_.clear();
    leftTooLong_.stop();
}

}  // namespace minaton
