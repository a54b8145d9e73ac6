#pragma once

#include <memory>

#include "common/sound_cue.h"
#include "platform/screen_window.h"
#include "platform/services.h"

class QMenuBar;

namespace minaton {

class Launcher;

// The launcher's title and menu screen: music, empty carts on every opening, and the shops.
class TitleScreen : public ScreenWindow {
    Q_OBJECT
public:
    TitleScreen(Launcher& launcher, PlatformServices& services);
    ~TitleScreen() override;

    // Music, then all eighteen carts emptied. Runs when the screen is opened, never when the
    // window merely gets the focus back from another program.
    void Activate() override;

    void StartShop(const QString& programFile);
    void ConfirmExit();

protected:
    // Loading the music takes a good part of a tenth of a second; the screen is drawn first.
    bool OpensOnceDrawn() const override { return true; }

private:
    void BuildMenu(QMenuBar* bar);

    Launcher& launcher_;
    PlatformServices& services_;
    std::unique_ptr<SoundPlayer> player_;  // MMControl1
};

}  // namespace minaton
