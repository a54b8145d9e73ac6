// The data that turns the shop engine into one shop.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/twips.h"

namespace minaton {

// Screens are named by their form names: Form1 and Form3..Form10 are category screens,
// Form11 the budget screen and Form2 the register.
enum class ScreenName {
    Form1 = 1,
    Form2,
    Form3,
    Form4,
    Form5,
    Form6,
    Form7,
    Form8,
    Form9,
    Form10,
    Form11
};
inline constexpr ScreenName kRegisterScreen = ScreenName::Form2;
inline constexpr ScreenName kBudgetScreen = ScreenName::Form11;

QString FormName(ScreenName screen);

enum class FocusOrder { A, B, C };

struct ItemSlot {
    const char* name;          // "【ドラゴンフルーツ】"
    const char* priceCaption;  // "1個 120円"; never read by the engine
    const char* unit;          // "個"
    std::int32_t unitPrice;
    const char* picture;  // resource path of the item's picture
};

// A control of the reference layout that sits elsewhere on one screen; its Top still follows
// the screen's shift.
struct ControlChange {
    const char* control;
    std::optional<int> left;
    std::optional<int> width;
};

// How one category screen differs from the reference layout (that of the food section's fruit).
struct CategoryLayout {
    int dx = 0;
    int dy = 0;
    int titleLeft = 4920;
    int titleTop = 240;
    int titleWidth = 3375;
    int priceLabelWidth = 1455;
    int unitLabelWidth = 375;
    int backButtonLeft = 9960;
    std::array<int, 3> instructionLefts{3120, 5760, 6480};
    std::vector<ControlChange> changes;
};

struct CategoryConfig {
    ScreenName screen;
    const char* title;
    double titleFontSize;
    const char* cartFile;
    std::array<ItemSlot, 8> items;
    int windowLeft;
    int windowTop;
    FocusOrder focusOrder;
    CategoryLayout layout;
    // Filled from the shop's chain by MakeShopConfig.
    ScreenName backTarget = kBudgetScreen;
    std::optional<ScreenName> nextTarget;
};

// The register of a shop: the food section's places and texts unless a shop says otherwise.
// In the refusal lines "%1" stands for the budget written with its sign slot.
struct RegisterConfig {
    TwipsRect title{5280, 120, 2655, 495};       // Label27
    TwipsRect cashier{5400, 600, 2205, 1995};    // Image4
    TwipsRect firstLine{4200, 3000, 8775, 600};  // Label23
    const char* secondLineName = "Label3";
    TwipsRect secondLine{4200, 3600, 8775, 600};
    TwipsRect payButton{10800, 7080, 1815, 1095};  // Command4
    TwipsRect backButton{6960, 7920, 1335, 1095};  // Command2
    TwipsRect endButton{8760, 7920, 1335, 1095};   // Command1
    QString refusalFirstLine = QStringLiteral("「予算をオーバーしています。」");
    QString refusalSecondLine = QStringLiteral(
        "「予算は %1 "
        "円です。　［戻る］ポタンをクリックして買い物をやり直すか予算を再設定してください。」");
    QString paymentPrompt = QStringLiteral(
        "「 "
        "支払う硬貨やお札の個数（枚数）を入力してから、［支払い］ボタンをクリックしてください。」");
};

struct ShopConfig {
    const char* program;  // "grocer"
    QString windowCaption;
    QString budgetCaption;
    QString budgetQuestion;  // Label1 of the budget screen
    ScreenName startScreen = kBudgetScreen;
    ScreenName firstCategory = ScreenName::Form1;
    std::vector<ScreenName> chain;
    std::vector<CategoryConfig> categories;  // in chain order
    int cartFamily = 1;
    RegisterConfig checkout;

    const CategoryConfig* Category(ScreenName screen) const;
};

// The texts every shop shares.
inline const QString kWindowCaption = QStringLiteral("お買い物ソフト「ミナトン」 for Windows");
inline const QString kBudgetCaption = QStringLiteral("お買い物ソフト「ミナトン」");
inline const QString kBudgetQuestion = QStringLiteral("お買い物の予算はいくらですか？");

// Builds a shop whose categories are listed in 次へ order: the chain, the first category and
// each screen's 戻る and 次へ targets follow from that order.
ShopConfig MakeShopConfig(const char* program, int cartFamily,
                          std::vector<CategoryConfig> categories);

// Broken ties between the categories and the chain or the cart family; empty when sound.
std::vector<std::string> ShopConfigProblems(const ShopConfig& shop);

}  // namespace minaton
