#include "shops/common/section_screens.h"

#include <stdexcept>

namespace minaton {

namespace {

constexpr std::array<int, 3> kInstructionsRight{3240, 5880, 6600};

struct Placement {
    int windowLeft;
    int windowTop;
    FocusOrder focusOrder;
    CategoryLayout layout;
};

Placement PlacementOf(ScreenName screen) {
    switch (screen) {
        case ScreenName::Form1:
            return {2250, 960, FocusOrder::A, {}};
        case ScreenName::Form3:
            return {2610,
                    960,
                    FocusOrder::B,
                    {.backButtonLeft = 9840, .instructionLefts = kInstructionsRight}};
        case ScreenName::Form4:
            return {2610,
                    960,
                    FocusOrder::C,
                    {.priceLabelWidth = 1695,
                     .unitLabelWidth = 615,
                     .backButtonLeft = 9840,
                     .instructionLefts = kInstructionsRight}};
        case ScreenName::Form5:
            return {2790,
                    960,
                    FocusOrder::B,
                    {.dx = -120,
                     .titleLeft = 4800,
                     .priceLabelWidth = 1695,
                     .unitLabelWidth = 615,
                     .backButtonLeft = 9720}};
        case ScreenName::Form7:
            return {2970,
                    960,
                    FocusOrder::B,
                    {.dy = -120,
                     .titleLeft = 4800,
                     .titleTop = 120,
                     .titleWidth = 3495,
                     .priceLabelWidth = 1695,
                     .unitLabelWidth = 615,
                     .backButtonLeft = 9840,
                     .instructionLefts = kInstructionsRight,
                     .changes = {{"Label7", 1440, {}}}}};
        case ScreenName::Form8:
            return {2970,
                    1140,
                    FocusOrder::C,
                    {.dy = -120,
                     .titleLeft = 4800,
                     .titleTop = 120,
                     .titleWidth = 3615,
                     .priceLabelWidth = 1695,
                     .unitLabelWidth = 615,
                     .backButtonLeft = 9840,
                     .instructionLefts = kInstructionsRight,
                     .changes = {{"Label6", 8640, {}}}}};
        case ScreenName::Form9:
            return {2610,
                    1140,
                    FocusOrder::B,
                    {.dy = -120,
                     .titleTop = 120,
                     .priceLabelWidth = 1695,
                     .unitLabelWidth = 615,
                     .backButtonLeft = 9840,
                     .instructionLefts = kInstructionsRight,
                     .changes = {{"Label6", 8640, {}},
                                 {"Image4(4)", 480, 2775},
                                 {"Image4(5)", 3720, 2775},
                                 {"Image4(6)", 6960, 2775},
                                 {"Image4(7)", 10200, 2775}}}};
        case ScreenName::Form6:
            return {3135,
                    960,
                    FocusOrder::C,
                    {.priceLabelWidth = 1695,
                     .unitLabelWidth = 615,
                     .backButtonLeft = 9840,
                     .instructionLefts = kInstructionsRight}};
        default:
            throw std::logic_error("no section screen " + FormName(screen).toStdString());
    }
}

}  // namespace

CategoryConfig SectionCategory(ScreenName screen, const char* title, double titleFontSize,
                               const char* cartFile, const std::array<ItemSlot, 8>& items) {
    Placement placement = PlacementOf(screen);
    return CategoryConfig{screen,
                          title,
                          titleFontSize,
                          cartFile,
                          items,
                          placement.windowLeft,
                          placement.windowTop,
                          placement.focusOrder,
                          std::move(placement.layout)};
}

}  // namespace minaton
