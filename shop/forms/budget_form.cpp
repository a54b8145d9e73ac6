/*
 * Builds the budget screen's form from a fixed table: question labels, two pictures, one amount
 * box with its caption and 円 label, a hint, an empty message line and the 次へ button. Keyboard
 * focus runs from the amount box to 次へ. The shop's own layout patches are applied to the finished
 * table before it is returned.
 */
#include "shop/forms/budget_form.h"

#include "assets/decoration.h"

namespace minaton {

FormTable BudgetForm(const ShopConfig& shop) {
    // Label6 starts empty because it is the message line (budget_controls::kMessage) that the
    // screen fills in. Label5, Label7 and Label8 share one row, so 半角 prints in red between the
    // blue parts of the hint.
    FormTable form{
        .name = FormName(kBudgetScreen),
        .caption = shop.budgetCaption,
        .clientArea = {4920, 3960, 7440, 3495},
        .controls =
            {
                Label("Label1", {360, 240, 4935, 375},
                      QStringLiteral("お買い物の予算はいくらですか？"), {.points = 14.25}),
                Label("Label2", {360, 720, 4455, 375},
                      QStringLiteral("（いくらまで買うことができますか？）"), {.points = 14.25}),
                Picture("Image1", {5160, 120, 1005, 840}, kEmblemPicture, kEmblemName),
                Picture("Image2", {6240, 120, 975, 810}, kMascotPicture, kMascotName),
                Label("Label3", {360, 1320, 1215, 375}, QStringLiteral("予算金額"),
                      {.points = 14.25, .bold = true}),
                Box("Text1", {1680, 1320, 1575, 375}, 12, QStringLiteral("予算金額（円）")),
                Label("Label4", {3360, 1320, 375, 375}, QStringLiteral("円"),
                      {.points = 14.25, .bold = true, .alignment = Qt::AlignHCenter}),
                Label("Label5", {360, 1920, 1695, 375}, QStringLiteral("※予算金額を"),
                      {.points = 14.25, .color = kBlue}),
                Label("Label7", {2040, 1920, 615, 375}, QStringLiteral("半角"),
                      {.points = 14.25, .color = kRed}),
                Label("Label8", {2640, 1920, 3015, 375}, QStringLiteral("数字で入力してください。"),
                      {.points = 14.25, .color = kBlue}),
                NaturalPicture("Image3", {240, 2520, 630, 615}, kCrestPicture, kCrestName),
                Label("Label6", {1080, 2640, 4095, 375}, {}, {.points = 14.25, .color = kRed}),
                Button("Command1", {5640, 2520, 1335, 615}, QStringLiteral("次へ"), 15.75),
            },
        .focusOrder = {budget_controls::kAmount, budget_controls::kNext}};
    // Patches run only once every control and the focus order are in place, so the shop's changes
    // can reach any control listed above.
    ApplyPatches(form, shop.budgetLayout);
    return form;
}

}  // namespace minaton
