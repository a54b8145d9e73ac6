#pragma once

#include <optional>
#include <vector>

#include "assets/decoration.h"
#include "platform/screen_flow.h"
#include "platform/services.h"
#include "record/class_list/class_list.h"

namespace minaton {

inline constexpr ScreenName kTitleScreen = ScreenName::Form1;
inline constexpr ScreenName kGuideScreen = ScreenName::Form2;
inline constexpr ScreenName kTilesScreen = ScreenName::Form3;

// The launcher's screens: the title and menu screen and the instructions; with a class list,
// first the tiles where a pupil chooses themself.
class Launcher : public ScreenFlow {
public:
    // `school` is named on the title screen, which plays its music only when `music` is on.
    explicit Launcher(PlatformServices& services, QString school = kSchoolName, bool music = true,
                      std::vector<ClassPupil> pupils = {});

    // The first screen: the tiles when there is a class list, else the title.
    void Start();
    // A class list newer than the one shown: taken at once where no pupil has chosen yet.
    void TakeClassList(std::vector<ClassPupil> pupils);

private:
    ScreenWindow* BuildScreen(ScreenName target) override;
    void Choose(const ClassPupil& pupil);

    PlatformServices& services_;
    const QString school_;
    const bool music_;
    std::vector<ClassPupil> pupils_;
    std::optional<ClassPupil> chosen_;
};

int RunLauncher(int argc, char** argv);

}  // namespace minaton
