/*
 * Gives each section screen its window position, focus order and layout changes from the reference
 * layout. It then packs them with the caller's title and items into a CategoryConfig. A screen
 * with no entry throws std::logic_error.
 */
#include "shops/common/section_screens.h"

#include <stdexcept>

namespace minaton {

namespace {

// What PlacementOf returns for one screen: window corner, focus order and the layout differences.
struct Placement {
    int windowLeft;
    int windowTop;
    FocusOrder focusOrder;
    CategoryLayout layout;
};

// Every screen after the first has 戻る further left and the instruction line further right,
// and from お肉 on the price and unit labels are wider.
CategoryLayout LaterScreen(bool widerLabels) {
    // Starting from the defaults, only the back button, the three instruction parts and, when
    // asked, the two label widths change.
    CategoryLayout layout{.backButtonLeft = 9840, .instructionLefts = {3240, 5880, 6600}};
    if (widerLabels) {
        layout.priceLabelWidth = 1695;
        layout.unitLabelWidth = 615;
    }
    return layout;
}

// The screens of the lower part of the chain sit 120 twips higher, their title too.
CategoryLayout RaisedScreen(int titleLeft, int titleWidth, std::vector<ControlChange> changes) {
    // Built on LaterScreen(true), so raised screens also have the wider labels; only the title
    // position, width and control changes vary by caller.
    CategoryLayout layout = LaterScreen(true);
    layout.dy = -120;
    layout.titleLeft = titleLeft;
    layout.titleTop = 120;
    layout.titleWidth = titleWidth;
    layout.changes = std::move(changes);
    return layout;
}

Placement PlacementOf(ScreenName screen) {
    switch (screen) {
        case ScreenName::Form1:
            // Form1 keeps the reference layout unchanged.
            return {2250, 960, FocusOrder::A, {}};
        case ScreenName::Form3:
            return {2610, 960, FocusOrder::B, LaterScreen(false)};
        case ScreenName::Form4:
            return {2610, 960, FocusOrder::C, LaterScreen(true)};
        case ScreenName::Form5: {
            // The whole screen 120 twips further left, its instruction line where it was.
            CategoryLayout layout = LaterScreen(true);
            layout.dx = -120;
            layout.titleLeft = 4800;
            layout.backButtonLeft = 9720;
            // Taken from a default CategoryLayout, which undoes LaterScreen's instruction
            // positions for this screen only.
            layout.instructionLefts = CategoryLayout{}.instructionLefts;
            return {2790, 960, FocusOrder::B, layout};
        }
        case ScreenName::Form7:
            return {2970, 960, FocusOrder::B, RaisedScreen(4800, 3495, {{"Label7", 1440, {}}})};
        case ScreenName::Form8:
            return {2970, 1140, FocusOrder::C, RaisedScreen(4800, 3615, {{"Label6", 8640, {}}})};
        case ScreenName::Form9:
            // Form9 also moves the four lower pictures, Image4(4) to Image4(7), each to its own
            // left at width 2775.
            return {2610, 1140, FocusOrder::B,
                    RaisedScreen(4920, 3375,
                                 {{"Label6", 8640, {}},
                                  {"Image4(4)", 480, 2775},
                                  {"Image4(5)", 3720, 2775},
                                  {"Image4(6)", 6960, 2775},
                                  {"Image4(7)", 10200, 2775}})};
        case ScreenName::Form6:
            return {3135, 960, FocusOrder::C, LaterScreen(true)};
        // Covers the register, the budget screen and any other screen not listed, such as Form2.
        default:
            throw std::logic_error("no section screen " + FormName(screen).toStdString());
    }
}

}  // namespace

CategoryConfig SectionCategory(ScreenName screen, const char* title, double titleFontSize,
                               const char* cartFile, const std::array<ItemSlot, 8>& items) {
    // placement is a local copy, so its layout can be moved into the result.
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
