#include "platform/screen_flow.h"

namespace minaton {

ScreenFlow::~ScreenFlow() { delete current_.data(); }

void ScreenFlow::Replace(ScreenWindow* next) {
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
