#include "lobby/title_screen.h"

#include "common/store.h"
#include "lobby/forms/title_form.h"
#include "lobby/launcher.h"
#include "shops/registry.h"

namespace minaton {

TitleScreen::TitleScreen(ScreenChanger& changer, PlatformServices& services)
    : Screen(TitleForm(), changer, services) {
    using namespace title_controls;
    for (const ShopEntry& shop : Shops()) {
        const QString program = shop.ProgramFile();
        OnMenu(QString::fromLatin1(shop.menuEntry), [this, program] { StartShop(program); });
    }
    OnMenu(kExitEntry, [this] { ConfirmExit(); });
    OnClick(kExit, [this] { ConfirmExit(); });
    OnClick(kGuide, [this] { GoTo(kGuideScreen); });
}

void TitleScreen::Opening() {
    PlayCue(cues::kLauncherMusic);
    for (int family : {1, 2}) {
        for (const char* cartFile : CartFamily::Family(family).cartFiles) ResetCartFile(cartFile);
    }
    // What writes killed half-way (a power cut, a killed program) left behind. A younger one
    // may be a shop's write that is still going on.
    RemoveStaleTemporaries(30);
}

void TitleScreen::StartShop(const QString& programFile) {
    StopCue();
    Services().StartProgram(programFile);
}

void TitleScreen::ConfirmExit() {
    if (!AskAfterCue(cues::kLauncherQuestion, QStringLiteral("「ミナトン」for Windows"),
                     QStringLiteral("終わります。いいですか？"))) {
        return;
    }
    EndProgram();
}

}  // namespace minaton
