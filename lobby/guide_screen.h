#pragma once

#include "platform/screen_window.h"
#include "platform/services.h"

namespace minaton {

class Launcher;

// A fixed page telling the pupil how a shopping trip goes; 戻る leads back to the title.
class GuideScreen : public ScreenWindow {
    Q_OBJECT
public:
    GuideScreen(Launcher& launcher, PlatformServices& services);
};

}  // namespace minaton
