#pragma once

#include "platform/screen_flow.h"
#include "platform/services.h"

namespace minaton {

inline constexpr ScreenName kTitleScreen = ScreenName::Form1;
inline constexpr ScreenName kGuideScreen = ScreenName::Form2;

// The launcher's two screens: the title and menu screen and the instructions.
class Launcher : public ScreenFlow {
public:
    explicit Launcher(PlatformServices& services) : services_(services) {}

private:
    ScreenWindow* BuildScreen(ScreenName target) override;

    PlatformServices& services_;
};

int RunLauncher(int argc, char** argv);

}  // namespace minaton
