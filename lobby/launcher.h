#pragma once

#include "assets/decoration.h"
#include "platform/screen_flow.h"
#include "platform/services.h"

namespace minaton {

inline constexpr ScreenName kTitleScreen = ScreenName::Form1;
inline constexpr ScreenName kGuideScreen = ScreenName::Form2;

// The launcher's two screens: the title and menu screen and the instructions.
class Launcher : public ScreenFlow {
public:
    // `school` is named on the title screen, which plays its music only when `music` is on.
    explicit Launcher(PlatformServices& services, QString school = kSchoolName, bool music = true)
        : services_(services), school_(std::move(school)), music_(music) {}

private:
    ScreenWindow* BuildScreen(ScreenName target) override;

    PlatformServices& services_;
    const QString school_;
    const bool music_;
};

int RunLauncher(int argc, char** argv);

}  // namespace minaton
