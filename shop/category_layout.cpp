/*
 * Computes where each control of a category screen sits, and the order in which keyboard focus
 * moves through them. PlaceCategoryControls starts from a fixed reference layout in twips and
 * shifts every control by dx and dy. It then sets the title, the label widths, the back button,
 * the instruction labels and finally the per-control changes, so later steps win.
 * CategoryFocusOrder lists the eight quantity boxes and three buttons in one of three orders.
 */
#include "shop/category_layout.h"

namespace minaton {

// Indexed("Text2", 3) gives "Text2(3)", the same form as the map's literal keys such as
// "Label2(0)".
QString Indexed(const char* array, int index) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(index);
}

namespace {

// The food section's fruit screen, in twips.
std::map<QString, TwipsRect> ReferenceLayout() {
    std::map<QString, TwipsRect> at{
        {QStringLiteral("Image2"), {240, 240, 1095, 975}},
        {QStringLiteral("Label3"), {4920, 240, 3375, 735}},
        {QStringLiteral("Image1"), {12000, 240, 1095, 975}},
        {QStringLiteral("Label7"), {1560, 480, 3135, 495}},
        {QStringLiteral("Label6"), {8520, 600, 3255, 375}},
        {QStringLiteral("Image3"), {240, 8520, 630, 615}},
        {QStringLiteral("Command3"), {1320, 8640, 1335, 500}},
        {QStringLiteral("Label2(0)"), {3120, 8760, 2655, 375}},
        {QStringLiteral("Label2(1)"), {5760, 8760, 735, 375}},
        {QStringLiteral("Label2(2)"), {6480, 8760, 2655, 375}},
        {QStringLiteral("Command1"), {9960, 8640, 1335, 495}},
        {QStringLiteral("Command4"), {11520, 8640, 1335, 495}},
    };
    // The eight item slots sit in two rows of four. Slots 0–3 have their name at top 1440 and
    // their box at 4320, and slots 4–7 have them at 5160 and 8040. Each column's lefts differ
    // slightly between rows, and Image4(1) is narrower than the other images.
    const int upperNameLeft[] = {480, 3720, 6840, 10080};
    const int upperLeft[] = {360, 3600, 6720, 9960};
    const int upperBoxLeft[] = {2160, 5400, 8520, 11760};
    const int upperUnitLeft[] = {2760, 6000, 9120, 12360};
    const int lowerNameLeft[] = {480, 3600, 6960, 10080};
    const int lowerLeft[] = {360, 3600, 6840, 10080};
    const int lowerBoxLeft[] = {2160, 5400, 8640, 11880};
    const int lowerUnitLeft[] = {2760, 6000, 9240, 12480};
    for (int i = 0; i < 4; ++i) {
        at[Indexed("Label1", i)] = {upperNameLeft[i], 1440, 2775, 255};
        at[Indexed("Image4", i)] = {upperLeft[i], 1800, i == 1 ? 2895 : 3015, 2385};
        at[Indexed("Label4", i)] = {upperLeft[i], 4320, 1455, 375};
        at[Indexed("Text2", i)] = {upperBoxLeft[i], 4320, 615, 420};
        at[Indexed("Label5", i)] = {upperUnitLeft[i], 4320, 375, 375};
        at[Indexed("Label1", i + 4)] = {lowerNameLeft[i], 5160, 2775, 255};
        at[Indexed("Image4", i + 4)] = {lowerLeft[i], 5520, 3015, 2385};
        at[Indexed("Label4", i + 4)] = {lowerLeft[i], 8040, 1455, 375};
        at[Indexed("Text2", i + 4)] = {lowerBoxLeft[i], 8040, 615, 420};
        at[Indexed("Label5", i + 4)] = {lowerUnitLeft[i], 8040, 375, 375};
    }
    return at;
}

}  // namespace

std::map<QString, TwipsRect> PlaceCategoryControls(const CategoryLayout& layout) {
    std::map<QString, TwipsRect> at = ReferenceLayout();
    // The shift applies only to reference positions. The title, the back button's left, the
    // instruction lefts and any change set below are absolute and are not shifted.
    for (auto& [name, where] : at) {
        where.left += layout.dx;
        where.top += layout.dy;
    }
    // The title is replaced whole. Its height stays at 735, as in the reference.
    at[QStringLiteral("Label3")] = {layout.titleLeft, layout.titleTop, layout.titleWidth, 735};
    for (int i = 0; i < 8; ++i) {
        at[Indexed("Label4", i)].width = layout.priceLabelWidth;
        at[Indexed("Label5", i)].width = layout.unitLabelWidth;
    }
    at[QStringLiteral("Command1")].left = layout.backButtonLeft;
    for (int k = 0; k < 3; ++k) at[Indexed("Label2", k)].left = layout.instructionLefts[k];
    for (const ControlChange& change : layout.changes) {
        // at() throws std::out_of_range for a control name the reference layout lacks, so every
        // change must name one of its keys.
        TwipsRect& where = at.at(QString::fromUtf8(change.control));
        // Only the fields a change holds are applied. Because changes come last, they override the
        // title, the label widths and the back button set above.
        if (change.left) where.left = *change.left;
        if (change.width) where.width = *change.width;
    }
    return at;
}

std::vector<QString> CategoryFocusOrder(FocusOrder order) {
    std::vector<QString> boxes;
    for (int i = 0; i < 8; ++i) boxes.push_back(Indexed("Text2", i));
    const QString back = QStringLiteral("Command1");
    const QString checkout = QStringLiteral("Command3");
    const QString next = QStringLiteral("Command4");
    std::vector<QString> names;
    // A: checkout, boxes 0→7, next, back. B: next, boxes 7→0, checkout, back. C: back, checkout,
    // boxes 0→7, next. Each lists all eleven controls once. A value outside these three gives an
    // empty list.
    switch (order) {
        case FocusOrder::A:
            names.push_back(checkout);
            names.insert(names.end(), boxes.begin(), boxes.end());
            names.push_back(next);
            names.push_back(back);
            break;
        case FocusOrder::B:
            names.push_back(next);
            names.insert(names.end(), boxes.rbegin(), boxes.rend());
            names.push_back(checkout);
            names.push_back(back);
            break;
        case FocusOrder::C:
            names.push_back(back);
            names.push_back(checkout);
            names.insert(names.end(), boxes.begin(), boxes.end());
            names.push_back(next);
            break;
    }
    return names;
}

}  // namespace minaton
