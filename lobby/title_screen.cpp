#include "lobby/title_screen.h"

#include <QAction>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "common/store.h"
#include "lobby/forms/title_form.h"
#include "lobby/launcher.h"
#include "shops/registry.h"

namespace minaton {

TitleScreen::TitleScreen(ScreenChanger& changer, PlatformServices& services, const QString& school,
                         bool music, const ClassPupil* chosen)
    : Screen(TitleForm(school, chosen), changer, services), music_(music) {
    using namespace title_controls;
    for (const ShopEntry& shop : Shops()) {
        const QString program = shop.ProgramFile();
        OnMenu(QString::fromLatin1(shop.menuEntry), [this, program] { StartShop(program); });
    }
    if (chosen != nullptr) {
        OnMenu(kChangePupilEntry, [this] {
            StopCue();
            GoTo(kTilesScreen);
        });
    }
    OnMenu(kExitEntry, [this] { ConfirmExit(); });
    OnClick(kExit, [this] { ConfirmExit(); });
    OnClick(kGuide, [this] { GoTo(kGuideScreen); });
}

void TitleScreen::Opening() {
    // A teacher may silence it for a room full of computers; the carts are emptied all the same.
    if (music_) PlayCue(cues::kLauncherMusic);  // loads on the sound thread
    SetShopsEnabled(false);
    EmptyCarts(0);
}

// A few carts at a time, each file synced to the disk, so the window answers in between; no
// shop can be started from the menu before every cart is empty.
void TitleScreen::EmptyCarts(std::size_t from) {
    std::vector<const char*> carts;
    for (int family : {1, 2}) {
        const auto& files = CartFamily::Family(family).cartFiles;
        carts.insert(carts.end(), files.begin(), files.end());
    }
    const std::size_t until = std::min(from + 3, carts.size());
    for (std::size_t i = from; i < until; ++i) ResetCartFile(carts[i]);
    if (until < carts.size()) {
        QTimer::singleShot(0, this,
                           [this, until] { Handle([this, until] { EmptyCarts(until); }); });
        return;
    }
    // What writes killed half-way (a power cut, a killed program) left behind. A younger one
    // may be a shop's write that is still going on.
    RemoveStaleTemporaries(30);
    SetShopsEnabled(true);
}

void TitleScreen::SetShopsEnabled(bool enabled) {
    for (const ShopEntry& shop : Shops()) {
        findChild<QAction*>(QString::fromLatin1(shop.menuEntry))->setEnabled(enabled);
    }
}

void TitleScreen::StartShop(const QString& programFile) {
    StopCue();
    Services().StartProgram(programFile);
    shopStarted_ = true;
}

void TitleScreen::ConfirmExit() {
    if (!AskAfterCue(cues::kLauncherQuestion, QStringLiteral("「ミナトン」for Windows"),
                     QStringLiteral("終わります。いいですか？"))) {
        return;
    }
    EndProgram();
}

}  // namespace minaton
