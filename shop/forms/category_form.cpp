/*
 * Builds a category screen's form from the shop and category configuration. It lays out a fixed
 * header, eight item slots placed from a reference table, and a bottom bar of hints and buttons.
 * It then applies the category's layout patches and, when asked, adds a メモ button.
 * CategoryFocusOrder turns one of three focus patterns into concrete control names, expanding a
 * placeholder into the eight quantity boxes in rising or falling order.
 */
#include "shop/forms/category_form.h"

#include "assets/decoration.h"
#include "record/practice/errand_cards.h"

namespace minaton {

// Names the quantity box of a slot, Text2(slot), as AddItemSlot creates it with {"Text2", i}.
QString category_controls::QuantityBox(int slot) { return ControlName("Text2", slot).Full(); }

namespace {

// Where the five controls of one item slot sit on the reference screen (the food section's
// fruit), in twips: slots 0 to 3 are the upper row, 4 to 7 the lower one.
struct SlotPlaces {
    TwipsRect name;     // Label1(i)
    TwipsRect picture;  // Image4(i)
    TwipsRect price;    // Label4(i)
    TwipsRect box;      // Text2(i)
    TwipsRect unit;     // Label5(i)
};

// clang-format off
const SlotPlaces kSlotPlaces[8] = {
    {{480, 1440, 2775, 255},   {360, 1800, 3015, 2385},   {360, 4320, 1455, 375},   {2160, 4320, 615, 420},   {2760, 4320, 375, 375}},
    {{3720, 1440, 2775, 255},  {3600, 1800, 2895, 2385},  {3600, 4320, 1455, 375},  {5400, 4320, 615, 420},   {6000, 4320, 375, 375}},
    {{6840, 1440, 2775, 255},  {6720, 1800, 3015, 2385},  {6720, 4320, 1455, 375},  {8520, 4320, 615, 420},   {9120, 4320, 375, 375}},
    {{10080, 1440, 2775, 255}, {9960, 1800, 3015, 2385},  {9960, 4320, 1455, 375},  {11760, 4320, 615, 420},  {12360, 4320, 375, 375}},
    {{480, 5160, 2775, 255},   {360, 5520, 3015, 2385},   {360, 8040, 1455, 375},   {2160, 8040, 615, 420},   {2760, 8040, 375, 375}},
    {{3600, 5160, 2775, 255},  {3600, 5520, 3015, 2385},  {3600, 8040, 1455, 375},  {5400, 8040, 615, 420},   {6000, 8040, 375, 375}},
    {{6960, 5160, 2775, 255},  {6840, 5520, 3015, 2385},  {6840, 8040, 1455, 375},  {8640, 8040, 615, 420},   {9240, 8040, 375, 375}},
    {{10080, 5160, 2775, 255}, {10080, 5520, 3015, 2385}, {10080, 8040, 1455, 375}, {11880, 8040, 615, 420},  {12480, 8040, 375, 375}},
};
// clang-format on

void AddItemSlot(FormTable& form, int i, const ItemSlot& item) {
    // Callers pass i from 0 to 7, the range kSlotPlaces covers.
    const SlotPlaces& at = kSlotPlaces[i];
    const QString name = QString::fromUtf8(item.name);
    const QString price = QString::fromUtf8(item.priceCaption);
    const QString unit = QString::fromUtf8(item.unit);
    // Each slot adds five controls in a fixed order: name, picture, price, box and unit.
    form.controls.push_back(Label({"Label1", i}, at.name, name,
                                  {.points = 12, .bold = true, .alignment = Qt::AlignHCenter}));
    // The picture and the box carry spoken descriptions built from the name without brackets and
    // the price caption, plus the unit for the box, so a screen reader can tell the eight slots
    // apart.
    form.controls.push_back(
        Picture({"Image4", i}, at.picture, QString::fromUtf8(item.picture),
                QStringLiteral("%1の絵（%2）").arg(WithoutBrackets(name), price)));
    form.controls.push_back(Label({"Label4", i}, at.price, price, {.points = 14.25, .bold = true}));
    form.controls.push_back(
        Box({"Text2", i}, at.box, 14.25,
            QStringLiteral("%1（%2）を買う数、単位は%3").arg(WithoutBrackets(name), price, unit)));
    form.controls.push_back(Label({"Label5", i}, at.unit, unit, {.points = 14.25}));
}

}  // namespace

// Order matters here. The item slots and the bottom bar must exist before 次へ's visibility is set
// and before the patches run. メモ is added after the patches, so this call's patches never touch
// it.
FormTable CategoryForm(const ShopConfig& shop, const CategoryConfig& category, bool withMemo) {
    // The window's position comes from the category and its size is fixed. Label6 starts empty
    // because it is the message line the screen fills in.
    FormTable form{
        .name = FormName(category.screen),
        .caption = shop.windowCaption,
        .clientArea = {category.windowLeft, category.windowTop, 13335, 9345},
        .controls =
            {
                Picture("Image2", {240, 240, 1095, 975}, kEmblemPicture, kEmblemName),
                Label("Label3", {4920, 240, 3375, 735}, QString::fromUtf8(category.title),
                      {.points = category.titleFontSize,
                       .alignment = Qt::AlignHCenter,
                       .border = true}),
                Picture("Image1", {12000, 240, 1095, 975}, kMascotPicture, kMascotName),
                Label("Label7", {1560, 480, 3135, 495},
                      QStringLiteral("※表示価格には消費税が含まれています。"),
                      {.points = 12, .color = kBlue}),
                Label(
                    "Label6", {8520, 600, 3255, 375}, {},
                    {.points = 15.75, .bold = true, .color = kRed, .alignment = Qt::AlignHCenter}),
            },
        .focusOrder = CategoryFocusOrder(category.focusOrder)};
    // Reads items[0] to items[7], so the category must supply eight items.
    for (int i = 0; i < 8; ++i) AddItemSlot(form, i, category.items[i]);
    // The bottom bar is appended after all slots. Label2(0) to Label2(2) make one sentence with 半角
    // in red in the middle.
    form.controls.insert(
        form.controls.end(),
        {
            NaturalPicture("Image3", {240, 8520, 630, 615}, kCrestPicture, kCrestName),
            Button("Command3", {1320, 8640, 1335, 500}, QStringLiteral("レジへ"), 15.75),
            Label({"Label2", 0}, {3120, 8760, 2655, 375}, QStringLiteral("※ 買いたい物の数を"),
                  {.points = 14.25}),
            Label({"Label2", 1}, {5760, 8760, 735, 375}, QStringLiteral("半角"),
                  {.points = 15.75, .bold = true, .color = kRed}),
            Label({"Label2", 2}, {6480, 8760, 2655, 375}, QStringLiteral("で入力してください！"),
                  {.points = 14.25}),
            Button("Command1", {9960, 8640, 1335, 495}, QStringLiteral("戻る"), 15.75),
            Button("Command4", {11520, 8640, 1335, 495}, QStringLiteral("次へ"), 15.75),
        });
    // 次へ is always added but stays hidden when the shop gives no next target for this category,
    // for example at the end of the chain.
    form.Control(category_controls::kNext).visible = shop.NextTarget(category).has_value();
    ApplyPatches(form, category.layout);
    if (withMemo) {
        // Above the message line, beside the heading: free in every shop's layout.
        form.controls.push_back(
            Button(category_controls::kMemo, {9480, 30, 1335, 420}, QStringLiteral("メモ"), 15.75));
        // メモ joins the focus order last, after whatever CategoryFocusOrder produced.
        form.focusOrder.push_back(category_controls::kMemo);
    }
    return form;
}

// Pattern A gives レジへ, Text2(0) to Text2(7), 次へ, 戻る. Pattern B gives 次へ, Text2(7) to Text2(0),
// レジへ, 戻る. Each pattern yields eleven names.
std::vector<QString> CategoryFocusOrder(FocusOrder order) {
    using namespace category_controls;
    // Where the eight boxes come in the order, upwards from Text2(0) or downwards from Text2(7).
    const QString up = QStringLiteral("boxes up");
    // The two placeholders differ from every real control name, so a plain comparison tells them
    // apart from the steps that are copied as they are.
    const QString down = QStringLiteral("boxes down");
    // Any value other than A or B falls to the third pattern, which puts 戻る first.
    const std::vector<QString> pattern =
        order == FocusOrder::A   ? std::vector{kCheckout, up, kNext, kBack}
        : order == FocusOrder::B ? std::vector{kNext, down, kCheckout, kBack}
                                 : std::vector{kBack, kCheckout, up, kNext};
    std::vector<QString> names;
    for (const QString& step : pattern) {
        if (step != up && step != down) {
            names.push_back(step);
            continue;
        }
        // For down, k = 0 gives Text2(7) and k = 7 gives Text2(0).
        for (int k = 0; k < 8; ++k) names.push_back(QuantityBox(step == up ? k : 7 - k));
    }
    return names;
}

}  // namespace minaton
