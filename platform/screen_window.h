#pragma once

#include <QWidget>

#include "platform/twips.h"

namespace minaton {

// A top-level screen with a title bar but no control box. A pupil leaves a screen only through
// its buttons, so a close request from the window manager is ignored.
class ScreenWindow : public QWidget {
    Q_OBJECT
public:
    ScreenWindow(const QString& caption, const TwipsRect& clientArea);

    // The screen's opening step, run once by the screen change after the window is shown.
    virtual void Activate() {}

protected:
    void closeEvent(QCloseEvent* event) override;
};

}  // namespace minaton
