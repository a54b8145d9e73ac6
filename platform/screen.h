#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "common/sound_cue.h"
#include "platform/form.h"
#include "platform/screen_flow.h"
#include "platform/screen_window.h"
#include "platform/services.h"

class QLabel;

namespace minaton {

class FocusRing;

// The height of the form's menu bar, none without a menu.
int MenuBarHeight(const FormTable& form);
// The whole window of a screen of that form, before it is built.
QSize WindowSizeOf(const FormTable& form);

// What every screen of every program has: its controls built from its form, its sound player,
// its Yes/No questions, the screen change, and handlers that run under the error report.
class Screen : public ScreenWindow {
    Q_OBJECT
public:
    Screen(const FormTable& form, ScreenChanger& changer, PlatformServices& services);
    ~Screen() override;

    // Runs the screen's opening step under the error report.
    void Activate() final;

protected:
    // The opening step: what the screen does each time it is opened.
    virtual void Opening() {}

    // A control of the form by the name the screen's code knows it by.
    template <typename Control>
    Control* Find(const QString& name) const {
        auto* control = qobject_cast<Control*>(controls_.at(name));
        if (control == nullptr) throw std::logic_error(name.toStdString() + " is another kind");
        return control;
    }

    // Moves the focus along the Tab order when it sits on a disabled control or on one of
    // `closing`, controls about to be disabled together: straight to the next that takes it,
    // rather than hopping through each as they close, which floods a screen reader.
    void HandFocusOnPast(const std::vector<QWidget*>& closing = {});

    // A label of the form that tells the pupil what just happened; shown with ShowMessage.
    QLabel* FindMessageLine(const QString& name) const;

    // Runs `handler` whenever the button is clicked, under the error report, unless the screen
    // is waiting for the answer to its question.
    void OnClick(const QString& button, std::function<void()> handler);
    void OnMenu(const QString& entry, std::function<void()> handler);
    // Runs a handler to its end; a failure escaping it is reported and ends the program.
    void Handle(const std::function<void()>& handler);

    // Cues on the screen's sound player (MMControl1), which is made on the first cue.
    void PlayCue(const Cue& cue);
    void StopCue();
    // The chime, then the modal Yes/No box; true on Yes.
    bool AskAfterCue(const Cue& cue, const QString& title, const QString& text);

    void GoTo(ScreenName target) { changer_.GoToScreen(target); }
    // Hides the screen and ends the program normally.
    void EndProgram();

    PlatformServices& Services() const { return services_; }

    void showEvent(QShowEvent* event) override;

private:
    QWidget* FormArea(const FormTable& form);
    void HandleUnlessAsking(const std::function<void()>& handler);

    ScreenChanger& changer_;
    PlatformServices& services_;
    std::unique_ptr<SoundPlayer> player_;
    BuiltControls controls_;
    bool asking_ = false;  // a question of this screen is open
    FocusRing* focusRing_ = nullptr;
};

}  // namespace minaton
