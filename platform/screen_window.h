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

    // Runs the opening step: at once, so what it fills in is there when the window is first
    // drawn, or, for a screen that waits for its drawing, right after the first drawing.
    void StartOpeningStep();

protected:
    // A screen whose opening step shows nothing and takes a while (loading music) lets its
    // window be drawn first, so the pupil never looks at an empty frame meanwhile.
    virtual bool OpensOnceDrawn() const { return false; }

    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace minaton
