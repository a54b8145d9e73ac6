#pragma once

#include <cstddef>

#include "assets/decoration.h"
#include "platform/screen.h"
#include "record/class_list/class_list.h"

namespace minaton {

// The launcher's title and menu screen: music, empty carts on every opening, and the shops.
class TitleScreen : public Screen {
    Q_OBJECT
public:
    // With `chosen`, the title of the pupil who chose their tile.
    TitleScreen(ScreenChanger& changer, PlatformServices& services,
                const QString& school = kSchoolName, bool music = true,
                const ClassPupil* chosen = nullptr);

    // Whether a shop was started from this screen.
    bool ShopStarted() const { return shopStarted_; }

private:
    // Music, then all eighteen carts emptied. Runs when the screen is opened, never when the
    // window merely gets the focus back from another program.
    void Opening() override;
    // Loading the music takes a good part of a tenth of a second; the screen is drawn first.
    bool OpensOnceDrawn() const override { return true; }

    void EmptyCarts(std::size_t from);
    void SetShopsEnabled(bool enabled);
    void StartShop(const QString& programFile);
    void ConfirmExit();

    const bool music_;
    bool shopStarted_ = false;
};

}  // namespace minaton
