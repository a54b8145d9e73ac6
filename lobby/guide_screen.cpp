/*
 * Shows the fixed guide form; its 戻る button returns to the title screen.
 */
#include "lobby/guide_screen.h"

#include "lobby/forms/guide_form.h"
#include "lobby/launcher.h"

namespace minaton {

GuideScreen::GuideScreen(ScreenChanger& changer, PlatformServices& services)
    : Screen(GuideForm(), changer, services) {
    OnClick(guide_controls::kBack, [this] { GoTo(kTitleScreen); });
}

}  // namespace minaton
