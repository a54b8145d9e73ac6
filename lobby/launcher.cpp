#include "lobby/launcher.h"

#include "lobby/forms/guide_form.h"
#include "lobby/forms/title_form.h"
#include "lobby/guide_screen.h"
#include "lobby/title_screen.h"
#include "platform/program_main.h"

namespace minaton {

ScreenWindow* Launcher::BuildScreen(ScreenName target) {
    if (target == kGuideScreen) return new GuideScreen(*this, services_);
    return new TitleScreen(*this, services_);
}

int RunLauncher(int argc, char** argv) {
    const auto forms = [] { return std::vector<FormTable>{TitleForm(), GuideForm()}; };
    return RunProgram(argc, argv, "lobby", forms, [](PlatformServices& services) {
        auto launcher = std::make_unique<Launcher>(services);
        launcher->GoToScreen(kTitleScreen);
        return std::unique_ptr<ScreenFlow>(std::move(launcher));
    });
}

}  // namespace minaton
