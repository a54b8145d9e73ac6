#include "lobby/launcher.h"

#include <QCoreApplication>
#include <QPointer>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "lobby/forms/guide_form.h"
#include "lobby/forms/tiles_form.h"
#include "lobby/forms/title_form.h"
#include "lobby/guide_screen.h"
#include "lobby/pupil_tiles.h"
#include "lobby/title_screen.h"
#include "platform/program_main.h"
#include "record/server/record_sender.h"
#include "record/server/server_copy.h"
#include "record/settings/class_settings.h"
#include "record/store/kept_lists.h"
#include "record/store/pending_records.h"
#include "record/store/record_store.h"
#include "record/store/trip_recorder.h"

namespace minaton {

Launcher::Launcher(PlatformServices& services, QString school, bool music,
                   std::vector<ClassPupil> pupils)
    : services_(services), school_(std::move(school)), music_(music), pupils_(std::move(pupils)) {}

void Launcher::Start() { GoToScreen(pupils_.empty() ? kTitleScreen : kTilesScreen); }

void Launcher::TakeClassList(std::vector<ClassPupil> pupils) {
    if (pupils == pupils_) return;
    pupils_ = std::move(pupils);
    // A pupil who has chosen keeps their title screen; the new tiles come with ほかの人に かわる.
    if (chosen_ || pupils_.empty()) return;
    if (auto* title = dynamic_cast<TitleScreen*>(CurrentScreen()); title && title->ShopStarted()) {
        return;
    }
    GoToScreen(kTilesScreen);
}

void Launcher::Choose(const ClassPupil& pupil) {
    chosen_ = pupil;
    // Every shop started from now on records this pupil.
    qputenv(kPupilIdVariable, pupil.id.toUtf8());
    qputenv(kPupilNameVariable, pupil.name.toUtf8());
    GoToScreen(kTitleScreen);
}

ScreenWindow* Launcher::BuildScreen(ScreenName target) {
    if (target == kGuideScreen) return new GuideScreen(*this, services_);
    if (target == kTilesScreen && !pupils_.empty()) {
        chosen_.reset();
        qunsetenv(kPupilIdVariable);
        qunsetenv(kPupilNameVariable);
        return new PupilTilesScreen(*this, services_, pupils_,
                                    [this](const ClassPupil& pupil) { Choose(pupil); });
    }
    return new TitleScreen(*this, services_, school_, music_, chosen_ ? &*chosen_ : nullptr);
}

int RunLauncher(int argc, char** argv) {
    const ClassSettings settings = LoadClassSettings();
    // Whoever chooses a tile is the pupil of the shops started here, and nobody before.
    qunsetenv(kPupilIdVariable);
    qunsetenv(kPupilNameVariable);
    std::vector<ClassPupil> pupils = ClassListHere(kRecordFile);
    const auto forms = [&settings, &pupils] {
        std::vector<FormTable> tables{TitleForm(settings.School()), GuideForm()};
        if (!pupils.empty()) tables.push_back(TilesForm(pupils));
        return tables;
    };
    // The school server's list, which may have changed since it was kept here, is read beside
    // the first screen: a server that is away never holds it.
    std::thread serverList;
    Launcher* shown = nullptr;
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
            auto launcher =
                std::make_unique<Launcher>(services, settings.School(), settings.music, pupils);
            launcher->Start();
            shown = launcher.get();
            if (!settings.server.isEmpty()) {
                QPointer<QCoreApplication> application(QCoreApplication::instance());
                serverList = std::thread([service = settings.server, application, &shown] {
                    std::optional<std::vector<ClassPupil>> list =
                        KeepServerCopy(service, kRecordFile);
                    if (!list || application.isNull()) return;
                    QMetaObject::invokeMethod(application,
                                              [&shown, list = std::move(*list)]() mutable {
                                                  if (shown != nullptr)
                                                      shown->TakeClassList(std::move(list));
                                              });
                });
            }
            return std::unique_ptr<ScreenFlow>(std::move(launcher));
        },
        [&] {
            shown = nullptr;
            if (serverList.joinable()) serverList.join();
            merge.reset();
            if (sender && !sender->Stop(RecordSender::kPatienceAtTheEnd)) {
                std::fflush(nullptr);
                std::_Exit(0);
            }
        });
}

}  // namespace minaton
