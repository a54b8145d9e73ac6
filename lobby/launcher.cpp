#include "lobby/launcher.h"

#include <cstdio>
#include <cstdlib>

#include "lobby/forms/guide_form.h"
#include "lobby/forms/title_form.h"
#include "lobby/guide_screen.h"
#include "lobby/title_screen.h"
#include "platform/program_main.h"
#include "record/class_settings.h"
#include "record/pending_records.h"
#include "record/record_sender.h"
#include "record/record_store.h"

namespace minaton {

ScreenWindow* Launcher::BuildScreen(ScreenName target) {
    if (target == kGuideScreen) return new GuideScreen(*this, services_);
    return new TitleScreen(*this, services_, school_, music_);
}

int RunLauncher(int argc, char** argv) {
    const ClassSettings settings = LoadClassSettings();
    const auto forms = [&settings] {
        return std::vector<FormTable>{TitleForm(settings.School()), GuideForm()};
    };
    // The launcher stays open through the lesson: it sends what the shops could not, and takes
    // in what a shop left pending.
    std::unique_ptr<RecordSender> sender;
    std::unique_ptr<PendingMerge> merge;
    return RunProgram(
        argc, argv, "lobby", forms,
        [&](PlatformServices& services) {
            if (!settings.server.isEmpty()) {
                sender = std::make_unique<RecordSender>(kRecordFile, settings.server);
            } else {
                merge = std::make_unique<PendingMerge>(kRecordFile);
            }
            auto launcher = std::make_unique<Launcher>(services, settings.School(), settings.music);
            launcher->GoToScreen(kTitleScreen);
            return std::unique_ptr<ScreenFlow>(std::move(launcher));
        },
        [&] {
            merge.reset();
            if (sender && !sender->Stop(RecordSender::kPatienceAtTheEnd)) {
                std::fflush(nullptr);
                std::_Exit(0);
            }
        });
}

}  // namespace minaton
