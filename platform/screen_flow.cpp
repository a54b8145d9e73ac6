#include "platform/screen_flow.h"

namespace minaton {

QString FormName(ScreenName screen) {
    return QStringLiteral("Form%1").arg(static_cast<int>(screen));
}

ScreenFlow::~ScreenFlow() { delete current_.data(); }

void ScreenFlow::GoToScreen(ScreenName target) {
    ScreenWindow* next = BuildScreen(target);
    // The screen that asked for the change is still on the stack, so it goes once its handler
    // has returned; from now on it is out of sight and forgotten.
    if (current_) {
        current_->hide();
        current_->deleteLater();
    }
    current_ = next;
    next->show();
    next->raise();
    next->activateWindow();
    next->StartOpeningStep();
}

}  // namespace minaton
