#include "lobby/launcher.h"

#include <QCoreApplication>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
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

namespace {

// What the launcher and its reader of the school server's class list share. A stalled server
// may hold the reader past the launcher's end, so the reader owns this with the launcher and
// hands a list over only while the launcher still shows.
struct ServerListHandOver {
    std::mutex mutex;
    std::condition_variable read;
    Launcher* shown = nullptr;  // null once the launcher ends; the application lives till then
    bool done = false;
};

// Reads the server's list beside the screens, so that a server that is away never holds them,
// and keeps it in the record for when the server is away.
std::thread ReadServerList(const QString& service, std::shared_ptr<ServerListHandOver> handOver) {
    return std::thread([service, handOver] {
        std::optional<std::vector<ClassPupil>> list = KeepServerCopy(service, kRecordFile);
        std::lock_guard lock(handOver->mutex);
        handOver->done = true;
        handOver->read.notify_all();
        if (!list || handOver->shown == nullptr) return;
        QMetaObject::invokeMethod(QCoreApplication::instance(),
                                  [handOver, list = std::move(*list)]() mutable {
                                      // On the application's thread, the only one that
                                      // changes `shown`.
                                      if (handOver->shown != nullptr)
                                          handOver->shown->TakeClassList(std::move(list));
                                  });
    });
}

// Whether the reader is done with the server within `patience`; it no longer sees the launcher.
bool EndServerList(ServerListHandOver& handOver, std::chrono::milliseconds patience) {
    std::unique_lock lock(handOver.mutex);
    handOver.shown = nullptr;
    return handOver.read.wait_for(lock, patience, [&handOver] { return handOver.done; });
}

}  // namespace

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
    std::shared_ptr<ServerListHandOver> serverList;
    std::thread serverListReader;
    // The launcher stays open through the lesson: it sends what the shops could not, and takes
    // in what a shop left pending.
    std::unique_ptr<RecordSender> sender;
    std::unique_ptr<PendingMerge> merge;
    return RunProgram(
        argc, argv, "lobby", forms,
        [&](PlatformServices& services) {
            if (!settings.server.isEmpty()) {
                sender = std::make_unique<RecordSender>(kRecordFile, settings.server, true);
                AfterFirstDrawing([&sender] { sender->Begin(); });
            } else {
                merge = std::make_unique<PendingMerge>(kRecordFile);
            }
            auto launcher =
                std::make_unique<Launcher>(services, settings.School(), settings.music, pupils);
            launcher->Start();
            if (!settings.server.isEmpty()) {
                serverList = std::make_shared<ServerListHandOver>();
                serverList->shown = launcher.get();
                AfterFirstDrawing(
                    [&] { serverListReader = ReadServerList(settings.server, serverList); });
            }
            return std::unique_ptr<ScreenFlow>(std::move(launcher));
        },
        [&] {
            const EndingDeadline deadline;
            merge.reset();
            // The sender and the reader wait on the same server, side by side.
            const bool sent = !sender || sender->Stop(deadline.Left());
            const bool read =
                !serverListReader.joinable() || EndServerList(*serverList, deadline.Left());
            if (!sent || !read) EndLeavingServerThreads();
            if (serverListReader.joinable()) serverListReader.join();  // done, or nearly
        });
}

}  // namespace minaton
