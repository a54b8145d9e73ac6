#pragma once

#include <QPointer>
#include <QString>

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

// The screen change: close the current screen, build the target fresh, show it and run its
// opening step. A screen calls it as the last step of a handler.
class ScreenChanger {
public:
    virtual ~ScreenChanger() = default;
    virtual void GoToScreen(ScreenName target) = 0;
};

// Keeps a program's one open screen and changes it.
class ScreenFlow : public ScreenChanger {
public:
    ~ScreenFlow() override;
    void GoToScreen(ScreenName target) final;
    ScreenWindow* CurrentScreen() const { return current_; }

protected:
    // A fresh screen of the program's own, not yet shown.
    virtual ScreenWindow* BuildScreen(ScreenName target) = 0;

private:
    QPointer<ScreenWindow> current_;
};

}  // namespace minaton
