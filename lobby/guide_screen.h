#pragma once

#include "platform/screen.h"

namespace minaton {

// A fixed page telling the pupil how a shopping trip goes; 戻る leads back to the title.
class GuideScreen : public Screen {
    Q_OBJECT
public:
    GuideScreen(ScreenChanger& changer, PlatformServices& services);
};

}  // namespace minaton
