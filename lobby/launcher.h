#pragma once

#include "platform/screen_flow.h"
#include "platform/services.h"

namespace minaton {

// The launcher's two screens: the title and menu screen and the instructions.
class Launcher : public ScreenFlow {
public:
    explicit Launcher(PlatformServices& services) : services_(services) {}

    void ShowTitle();
    void ShowGuide();

private:
    PlatformServices& services_;
};

int RunLauncher(int argc, char** argv);

}  // namespace minaton
