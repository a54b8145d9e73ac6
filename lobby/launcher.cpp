#include "lobby/launcher.h"

#include "lobby/guide_screen.h"
#include "lobby/title_screen.h"
#include "platform/program_main.h"

namespace minaton {

void Launcher::ShowTitle() { Replace(new TitleScreen(*this, services_)); }

void Launcher::ShowGuide() { Replace(new GuideScreen(*this, services_)); }

int RunLauncher(int argc, char** argv) {
    return RunProgram(argc, argv, "lobby", [](PlatformServices& services) {
        auto launcher = std::make_unique<Launcher>(services);
        launcher->ShowTitle();
        return std::unique_ptr<ScreenFlow>(std::move(launcher));
    });
}

}  // namespace minaton
