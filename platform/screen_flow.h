#pragma once

#include <QPointer>

#include "platform/screen_window.h"

namespace minaton {

// Keeps a program's one open screen. Replacing it closes the old screen, shows the new one as
// the active window and runs its opening step.
class ScreenFlow {
public:
    virtual ~ScreenFlow();
    ScreenWindow* CurrentScreen() const { return current_; }

protected:
    void Replace(ScreenWindow* next);

private:
    QPointer<ScreenWindow> current_;
};

}  // namespace minaton
