/*
 * Describes the food court as shop data: four categories on cart family 1, each with eight items,
 * plus the window place and layout patches of its screen. It also holds the budget and register
 * changes from the food section, including one-line refusal text. DinerShop builds it on the first
 * call and returns the same object afterwards.
 */
#include "common/store.h"
#include "shop/shop_config.h"

namespace minaton {

namespace {

using S = ScreenName;

// Every screen of the food court sits 120 twips higher than the reference, with the
// instruction line further right and its last part narrower.
const std::vector<FormPatch> kFoodCourtScreen{
    Shift(0, -120),
    Place("Label4", {}, 1695),
    Place("Label5", {}, 615),
    Place("Command1", 9840),
    Place({"Label2", 0}, 3360),
    Place({"Label2", 1}, 6000),
    Place({"Label2", 2}, 6720, 2535),
};

// Pairs the k-th left and width with Image4(4 + k): in the cake screen, k = 1 puts Image4(5) at
// left 3840 with width 2535.
std::vector<FormPatch> LowerPictures(std::array<int, 4> lefts, std::array<int, 4> widths) {
    std::vector<FormPatch> patches;
    for (int k = 0; k < 4; ++k) patches.push_back(Place({"Image4", 4 + k}, lefts[k], widths[k]));
    return patches;
}

// The list order is the chain. 食事 opens first and goes back to the budget screen, then come 飲み物
// and ケーキ, and アイス has no next screen.
ShopConfig BuildDiner() {
    // Fields not named, the window and budget captions, keep the shared defaults. The register
    // layout moves Label23 and Label3 before renaming Label3 to Label30. The refusal sits wholly
    // on the first line with %1 for the budget, and the empty second line is shown as it is. Items
    // may share a name, as the eight ショートケーキ do; ItemNamed then finds the first, ItemNames lists
    // it once and Bought adds their counts together.
    return ShopConfig{
        .cartFamily = 1,
        .categories =
            {
                {.screen = S::Form8,
                 .title = "食事",
                 .titleFontSize = 36,
                 .cartSlot = cart_slot::kSyokuzi,
                 .items = {{
                     {"【カレーライス】", "1杯 700円", "杯", 700, ":/diner/syokuzi/curry.jpg"},
                     {"【チャーハン】", "1杯 600円", "杯", 600, ":/diner/syokuzi/friedrice.jpg"},
                     {"【ラーメン】", "1杯 650円", "杯", 650, ":/diner/syokuzi/ramen.jpg"},
                     {"【うな丼】", "1杯 980円", "杯", 980, ":/diner/syokuzi/unadon.jpg"},
                     {"【牛丼】", "1杯 380円", "杯", 380, ":/diner/syokuzi/gyudon.jpg"},
                     {"【すし】", "1杯 990円", "杯", 990, ":/diner/syokuzi/sushi.jpg"},
                     {"【親子丼】", "1杯 650円", "杯", 650, ":/diner/syokuzi/oyakodon.jpg"},
                     {"【天津飯】", "1杯 650円", "杯", 650, ":/diner/syokuzi/tenshinhan.jpg"},
                 }},
                 .windowLeft = 2970,
                 .windowTop = 1140,
                 .focusOrder = FocusOrder::C,
                 .layout = kFoodCourtScreen},
                {.screen = S::Form7,
                 .title = "飲み物",
                 .titleFontSize = 36,
                 .cartSlot = cart_slot::kNomimono,
                 .items = {{
                     {"【コーヒー】", "1杯 350円", "杯", 350, ":/diner/nomimono/coffee.jpg"},
                     {"【アイスコーヒー】", "1杯 350円", "杯", 350,
                      ":/diner/nomimono/icedcoffee.jpg"},
                     {"【ココア】", "1杯 320円", "杯", 320, ":/diner/nomimono/cocoa.jpg"},
                     {"【ミルク】", "1杯 200円", "杯", 200, ":/diner/nomimono/milk.jpg"},
                     {"【野菜ジュース】", "1杯 280円", "杯", 280, ":/diner/nomimono/vegjuice.jpg"},
                     {"【オレンジジュース】", "1杯 280円", "杯", 280,
                      ":/diner/nomimono/orangejuice.jpg"},
                     {"【紅茶】", "1杯 250円", "杯", 250, ":/diner/nomimono/tea.jpg"},
                     {"【緑茶】", "1杯 250円", "杯", 250, ":/diner/nomimono/greentea.jpg"},
                 }},
                 .windowLeft = 2970,
                 .windowTop = 960,
                 .focusOrder = FocusOrder::B,
                 .layout = kFoodCourtScreen},
                {.screen = S::Form10,
                 .title = "ケーキ",
                 .titleFontSize = 36,
                 .cartSlot = cart_slot::kCake,
                 .items = {{
                     {"【ショートケーキ】", "1個 350円", "個", 350, ":/diner/cake/shortcake1.jpg"},
                     {"【ショートケーキ】", "1個 380円", "個", 380, ":/diner/cake/shortcake2.jpg"},
                     {"【ショートケーキ】", "1個 320円", "個", 320, ":/diner/cake/shortcake3.jpg"},
                     {"【ショートケーキ】", "1個 330円", "個", 330, ":/diner/cake/shortcake4.jpg"},
                     {"【ショートケーキ】", "1個 290円", "個", 290, ":/diner/cake/shortcake5.jpg"},
                     {"【ショートケーキ】", "1個 390円", "個", 390, ":/diner/cake/shortcake6.jpg"},
                     {"【ショートケーキ】", "1個 360円", "個", 360, ":/diner/cake/shortcake7.jpg"},
                     {"【ショートケーキ】", "1個 370円", "個", 370, ":/diner/cake/shortcake8.jpg"},
                 }},
                 .windowLeft = 2970,
                 .windowTop = 960,
                 .focusOrder = FocusOrder::C,
                 .layout = Join({kFoodCourtScreen, LowerPictures({480, 3840, 6960, 10200},
                                                                 {2775, 2535, 2775, 2775})})},
                {.screen = S::Form9,
                 .title = "アイス",
                 .titleFontSize = 36,
                 .cartSlot = cart_slot::kDezato,
                 .items = {{
                     {"【アイスクリーム】", "1杯 450円", "杯", 450, ":/diner/ice/icecream1.jpg"},
                     {"【アイスクリーム】", "1杯 400円", "杯", 400, ":/diner/ice/icecream2.jpg"},
                     {"【アイスクリーム】", "1杯 480円", "杯", 480, ":/diner/ice/icecream3.jpg"},
                     {"【アイスクリーム】", "1杯 390円", "杯", 390, ":/diner/ice/icecream4.jpg"},
                     {"【パフェ】", "1杯 600円", "杯", 600, ":/diner/ice/parfait1.jpg"},
                     {"【パフェ】", "1杯 600円", "杯", 600, ":/diner/ice/parfait2.jpg"},
                     {"【パフェ】", "1杯 780円", "杯", 780, ":/diner/ice/parfait3.jpg"},
                     {"【パフェ】", "1杯 750円", "杯", 750, ":/diner/ice/parfait4.jpg"},
                 }},
                 .windowLeft = 2610,
                 .windowTop = 1140,
                 .focusOrder = FocusOrder::B,
                 .layout = Join({kFoodCourtScreen, LowerPictures({480, 3720, 6960, 10200},
                                                                 {2775, 2775, 2775, 2775})})},
            },
        .budgetLayout = {Retext("Label1", QStringLiteral("フードコートの予算はいくらですか？"))},
        .registerLayout =
            {
                At("Label23", {4200, 3120, 8715, 600}),
                At("Label3", {4200, 3720, 8715, 600}),
                Rename("Label3", QStringLiteral("Label30")),
                At("Image4", {5520, 600, 2205, 1995}),
                At("Label27", {5280, 120, 2895, 495}),
                At("Command4", {10800, 7080, 1815, 1215}),
                At("Command2", {6720, 8040, 1335, 1095}),
                At("Command1", {8280, 8040, 1335, 1095}),
            },
        .registerTexts = {
            // The food court refuses on one line, and says ボタン.
            .refusalFirstLine = QStringLiteral("「予算は %1 "
                                               "円です。　［戻る］ボタンをクリックして買い物をやり"
                                               "直すか予算を再設定してください。」"),
            .refusalSecondLine = QString(),
            // No blank after the opening bracket, unlike the food section's.
            .paymentPrompt = QStringLiteral("「支払う硬貨やお札の個数（枚数）を入力してから、［支払"
                                            "い］ボタンをクリックしてください。」"),
        }};
}

}  // namespace

// Built once, on the first call, by a function-local static whose initialization C++ makes
// thread-safe; every caller gets the same object, which lives until the program exits.
const ShopConfig& DinerShop() {
    static const ShopConfig shop = BuildDiner();
    return shop;
}

}  // namespace minaton
