#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>
#include <vector>

#include "platform/screen_window.h"

namespace minaton {

// Screens are named by their form names. In a shop Form1 and Form3..Form10 are category
// screens, Form11 the budget screen, Form2 the register and Form12 the errand card; in the
// launcher Form1 is the title screen and Form2 the instructions.
enum class ScreenName {
    Form1 = 1,
    Form2,
    Form3,
    Form4,
    Form5,
    Form6,
    Form7,
    Form8,
    Form9,
    Form10,
    Form11,
    Form12
};

QString FormName(ScreenName screen);

// The screen change: build the target fresh, show it and run its opening step, and close the
// current screen once the target holds the focus. A screen calls it as the last step of a
// handler.
class ScreenChanger {
public:
    virtual ~ScreenChanger() = default;
    virtual void GoToScreen(ScreenName target) = 0;
};

// Keeps a program's one open screen and changes it.
class ScreenFlow : public ScreenChanger {
public:
    ScreenFlow();
    ~ScreenFlow() override;
    void GoToScreen(ScreenName target) final;
    // The one screen the pupil works in; screens left may still be behind it for a moment.
    ScreenWindow* CurrentScreen() const { return current_; }

protected:
    // A fresh screen of the program's own, not yet shown.
    virtual ScreenWindow* BuildScreen(ScreenName target) = 0;

private:
    void LetGoOnceCurrentIsActive();
    // Hides and lets go of the screens left, without waiting for the current one's focus.
    void LetGoOfLeftScreens();

    QPointer<ScreenWindow> current_;
    std::vector<QPointer<ScreenWindow>> left_;
    // Lets go of the screens left when the window manager never activates the current one
    // (none running, or one that keeps new windows from the focus).
    QTimer leftTooLong_;
};

}  // namespace minaton
