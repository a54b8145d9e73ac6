/*
 * Builds the title screen's form table: a menu with one entry per registered shop, then fixed
 * decorations and two buttons, and, when a pupil has chosen, their mark and name added last. The
 * menu and the pupil controls depend on the arguments; everything else is the same on each call.
 */
#include "lobby/forms/title_form.h"

#include "assets/decoration.h"
#include "assets/mark_pictures.h"
#include "shops/registry.h"

namespace minaton {

FormTable TitleForm(const QString& school, const ClassPupil* chosen) {
    using namespace title_controls;
    MenuTable menu{.name = QStringLiteral("m"), .caption = QStringLiteral("メニュー")};
    // Shop entries come in registry order, each named by its Latin-1 menu key.
    for (const ShopEntry& shop : Shops()) {
        menu.entries.push_back(
            {QString::fromLatin1(shop.menuEntry), QString::fromUtf8(shop.menuCaption)});
    }
    // A '-' entry set between the shops and the entries below.
    menu.entries.push_back({QStringLiteral("border"), QStringLiteral("-")});
    // Added before 終了 so that 終了 stays the last entry.
    if (chosen != nullptr) {
        menu.entries.push_back({kChangePupilEntry, QStringLiteral("ほかの人に かわる")});
    }
    menu.entries.push_back({kExitEntry, QStringLiteral("終了")});
    FormTable form{
        .name = QStringLiteral("Form1"),
        .caption = QStringLiteral("「ミナトン」 for Windows"),
        .clientArea = {6165, 3390, 7455, 4125},
        .controls =
            {
                Outline("Shape1", {120, 360, 7215, 2895}),
                Line("Line1", {0, 0, 7440, 0}),
                Label("Label3", {1365, 600, 855, 495}, QStringLiteral("最新"),
                      {.points = 20.25, .bold = true}),
                Label("Label1", {2040, 720, 3735, 615}, QStringLiteral("ミナトン"),
                      {.points = 27.75, .alignment = Qt::AlignHCenter}),
                NaturalPicture("Picture1", {3480, 1560, 630, 615}, kCrestPicture, kCrestName),
                NaturalPicture("Picture2", {360, 1800, 1335, 1260}, kEmblemPicture, kEmblemName,
                               true),
                NaturalPicture("Picture3", {5760, 1800, 1335, 1260}, kMascotPicture, kMascotName,
                               true),
                Label("Label2", {2280, 2640, 3015, 375}, school, {.points = 12}),
                Button("Command1", {240, 3480, 4095, 375},
                       QStringLiteral("学習を始める前に読んでください！"), 12),
                Button("Command2", {6240, 3480, 975, 375}, QStringLiteral("終了"), 12),
            },
        // The pictures are passed by: Tab goes between the two buttons.
        .focusOrder = {kExit, kGuide},
        .menu = menu,
    };
    if (chosen != nullptr) {
        // May be null for an unknown mark; the picture then gets only the 'しるし：' prefix as its
        // name.
        const PupilMark* mark = MarkNamed(chosen->mark);
        form.controls.push_back(
            Picture(kPupilMark, {6240, 420, 720, 720}, MarkPicture(chosen->mark),
                    QStringLiteral("しるし：") + (mark != nullptr ? mark->name : QString())));
        // Centred under the mark: the mark spans 6240 to 6960, this label 5880 to 7320, both
        // centred at 6600.
        form.controls.push_back(Label(kPupilName, {5880, 1200, 1440, 330}, chosen->name,
                                      {.points = 10, .alignment = Qt::AlignHCenter}));
    }
    return form;
}

}  // namespace minaton
