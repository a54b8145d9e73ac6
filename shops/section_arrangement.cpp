/*
 * Holds one placement per section screen and merges it into each category that a section shop
 * declares. SectionPlaces builds its table once. SectionCategory finds the entry for the requested
 * screen, copies the window position and focus order, and joins the screen's layout patches with
 * the caller's titleLayout, screen patches first. The same table serves both the food section and
 * the stationery shop.
 */
#include "shops/section_arrangement.h"

#include <stdexcept>

namespace minaton {

namespace {

using S = ScreenName;

// One screen's placement: the window's left and top, its focus order, and the FormPatch list
// applied to its form. Form1's list is empty.
struct SectionPlace {
    ScreenName screen;
    int windowLeft;
    int windowTop;
    FocusOrder focusOrder;
    std::vector<FormPatch> layout;
};

// Every screen after the first has 戻る further left and the instruction line further right.
const std::vector<FormPatch> kLaterScreen{Place("Command1", 9840), Place({"Label2", 0}, 3240),
                                          Place({"Label2", 1}, 5880), Place({"Label2", 2}, 6600)};
const std::vector<FormPatch> kWiderLabels{Place("Label4", {}, 1695), Place("Label5", {}, 615)};
// Used only by Form9, after its other patches.
const std::vector<FormPatch> kLowerPicturesNarrower{
    Place({"Image4", 4}, 480, 2775), Place({"Image4", 5}, 3720, 2775),
    Place({"Image4", 6}, 6960, 2775), Place({"Image4", 7}, 10200, 2775)};

const std::vector<SectionPlace>& SectionPlaces() {
    static const std::vector<SectionPlace> places{
        {S::Form1, 2250, 960, FocusOrder::A, {}},
        {S::Form3, 2610, 960, FocusOrder::B, kLaterScreen},
        {S::Form4, 2610, 960, FocusOrder::C, Join({kLaterScreen, kWiderLabels})},
        // The whole screen 120 twips further left, its instruction line where it was.
        {S::Form5, 2790, 960, FocusOrder::B,
         Join({{Shift(-120, 0), Place("Command1", 9720), Place({"Label2", 0}, 3120),
                Place({"Label2", 1}, 5760), Place({"Label2", 2}, 6480)},
               kWiderLabels})},
        {S::Form7, 2970, 960, FocusOrder::B,
         Join({{Shift(0, -120), Place("Label3", 4800, 3495)},
               kLaterScreen,
               kWiderLabels,
               {Place("Label7", 1440)}})},
        {S::Form8, 2970, 1140, FocusOrder::C,
         Join({{Shift(0, -120), Place("Label3", 4800, 3615)},
               kLaterScreen,
               kWiderLabels,
               {Place("Label6", 8640)}})},
        {S::Form9, 2610, 1140, FocusOrder::B,
         Join({{Shift(0, -120)},
               kLaterScreen,
               kWiderLabels,
               {Place("Label6", 8640)},
               kLowerPicturesNarrower})},
        {S::Form6, 3135, 960, FocusOrder::C, Join({kLaterScreen, kWiderLabels})},
    };
    return places;
}

}  // namespace

CategoryConfig SectionCategory(ScreenName screen, const char* title, double titleFontSize,
                               int cartSlot, const std::array<ItemSlot, 8>& items,
                               std::vector<FormPatch> titleLayout) {
    // This is a linear search. Each screen appears once, so the first match is the only one; Form2
    // has no entry, so a request for it reaches the throw.
    for (const SectionPlace& place : SectionPlaces()) {
        if (place.screen != screen) continue;
        return {screen,
                title,
                titleFontSize,
                cartSlot,
                items,
                place.windowLeft,
                place.windowTop,
                place.focusOrder,
                Join({place.layout, titleLayout})};
    }
    // Reached from inside BuildGrocer or BuildStationer when either asks for such a screen.
    throw std::logic_error("no section screen " + FormName(screen).toStdString());
}

}  // namespace minaton
