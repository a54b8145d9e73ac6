/*
 * Lays out an errand card as a form and as one spoken sentence. Lines fill two columns, left then
 * right, and step down a row for each pair. The window's height and the tops of the budget label
 * and button follow the number of rows. SpokenCard says the same lines, with counts from
 * CountWithUnit, so a screen reader hears the card whole.
 */
#include "shop/forms/errand_form.h"

#include <QStringList>

#include "assets/decoration.h"
#include "shop/errand_on_trip.h"

namespace minaton {

// Names the controls of line `line` exactly as ErrandForm creates them below.
QString errand_controls::ItemPicture(int line) { return ControlName("Image4", line).Full(); }
QString errand_controls::ItemName(int line) { return ControlName("Label5", line).Full(); }
QString errand_controls::ItemCount(int line) { return ControlName("Label6", line).Full(); }

namespace {

// Two columns of up to four lines, each a picture beside the name and the count.
constexpr int kColumnWidth = 5880;
constexpr int kLineHeight = 1560;
constexpr int kFirstLineTop = 1200;
constexpr int kButtonHeight = 795;

QString BudgetText(std::int32_t budget) { return QStringLiteral("予算は %1 円です。").arg(budget); }

}  // namespace

FormTable ErrandForm(const ShopConfig& shop, const ErrandCard& card) {
    using namespace errand_controls;
    FormTable form{
        .name = FormName(kErrandScreen),
        .caption = shop.windowCaption,
        .clientArea = {3135, 1140, 12120, 0},
        .controls = {
            // Shown by the screen as it opens, so that a screen reader hears the whole card.
            Label(kTitle, {360, 240, 3600, 615}, {}, {.points = 24, .bold = true, .color = kBlue}),
            Label(kName, {4080, 360, 6480, 495}, card.name, {.points = 18, .bold = true}),
            Picture("Image2", {10800, 120, 1005, 840}, kMascotPicture, kMascotName),
        }};
    for (int i = 0; i < static_cast<int>(card.lines.size()); ++i) {
        const ErrandLine& line = card.lines[static_cast<std::size_t>(i)];
        const ItemSlot* item = shop.ItemNamed(line.item);
        const int left = 360 + (i % 2) * kColumnWidth;
        const int top = kFirstLineTop + (i / 2) * kLineHeight;
        // A line whose item the shop lacks gets no picture, but it still gets its name and count.
        if (item != nullptr) {
            form.controls.push_back(
                Picture({"Image4", i}, {left, top, 1800, 1425}, QString::fromUtf8(item->picture),
                        QStringLiteral("%1の絵").arg(WithoutBrackets(line.item))));
        }
        form.controls.push_back(Label({"Label5", i}, {left + 1920, top + 120, 3840, 495}, line.item,
                                      {.points = 18, .bold = true}));
        form.controls.push_back(Label({"Label6", i}, {left + 1920, top + 720, 3840, 555},
                                      CountWithUnit(shop, line),
                                      {.points = 24, .bold = true, .color = kBlue}));
    }
    // The window is as tall as the card's lines need.
    const int rows = (static_cast<int>(card.lines.size()) + 1) / 2;
    // rows rounds up, so 3 lines give 2 rows and bottom = 1200 + 2 × 1560 + 120 = 4440.
    const int bottom = kFirstLineTop + rows * kLineHeight + 120;
    // The budget label sits 120 below bottom on the left, and the button shares that band on the
    // right.
    if (card.budget) {
        form.controls.push_back(Label(kBudget, {360, bottom + 120, 7800, 555},
                                      BudgetText(*card.budget),
                                      {.points = 20, .bold = true, .color = kRed}));
    }
    form.controls.push_back(
        Button(kOk, {8880, bottom, 2880, kButtonHeight}, QStringLiteral("わかりました"), 18));
    // clientArea starts with height 0 and is set here: with 3 lines, 4440 + 795 + 240 = 5475.
    form.clientArea.height = bottom + kButtonHeight + 240;
    form.focusOrder = {kOk};
    return form;
}

// The result is the title with the card's name, the lines joined by 、, and then the budget
// sentence when the card sets a budget.
QString SpokenCard(const ShopConfig& shop, const ErrandCard& card) {
    QStringList lines;
    for (const ErrandLine& line : card.lines) {
        lines << WithoutBrackets(line.item) + QLatin1Char(' ') + CountWithUnit(shop, line);
    }
    QString spoken =
        QStringLiteral("おつかいメモ「%1」。%2。").arg(card.name, lines.join(QStringLiteral("、")));
    if (card.budget) spoken += BudgetText(*card.budget);
    return spoken;
}

}  // namespace minaton
