// The data that turns the shop engine into one shop.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/form.h"
#include "platform/screen_flow.h"

namespace minaton {

inline constexpr ScreenName kRegisterScreen = ScreenName::Form2;
inline constexpr ScreenName kBudgetScreen = ScreenName::Form11;
// Only where the teacher gave the pupil an errand card for the shop.
inline constexpr ScreenName kErrandScreen = ScreenName::Form12;

enum class FocusOrder { A, B, C };

struct ItemSlot {
    const char* name;          // "【ドラゴンフルーツ】"
    const char* priceCaption;  // "1個 120円"; never read by the engine
    const char* unit;          // "個"
    std::int32_t unitPrice;
    const char* picture;  // resource path of the item's picture
};

struct CategoryConfig {
    ScreenName screen;
    const char* title;
    double titleFontSize;
    int cartSlot;  // which of the nine cart files of the shop's family, 0 to 8
    std::array<ItemSlot, 8> items;
    int windowLeft;
    int windowTop;
    FocusOrder focusOrder;
    // How the screen differs from the reference layout (that of the food section's fruit).
    std::vector<FormPatch> layout;
};

// The register's own sentences. In the refusal lines "%1" stands for the budget written with
// its sign slot.
struct RegisterTexts {
    QString refusalFirstLine = QStringLiteral("「予算をオーバーしています。」");
    // "ポタン" (not "ボタン") is how the food section's register has always written it.
    QString refusalSecondLine = QStringLiteral(
        "「予算は %1 "
        "円です。　［戻る］ポタンをクリックして買い物をやり直すか予算を再設定してください。」");
    QString paymentPrompt = QStringLiteral(
        "「 "
        "支払う硬貨やお札の個数（枚数）を入力してから、［支払い］ボタンをクリックしてください。」");
};

// The texts every shop shares.
inline const QString kWindowCaption = QStringLiteral("お買い物ソフト「ミナトン」 for Windows");
inline const QString kBudgetCaption = QStringLiteral("お買い物ソフト「ミナトン」");

struct ShopConfig {
    int cartFamily = 1;
    // The category screens in 次へ order. This order is the shop's chain: the first category
    // and every 戻る and 次へ follow from it.
    std::vector<CategoryConfig> categories;
    QString windowCaption = kWindowCaption;
    QString budgetCaption = kBudgetCaption;
    // How the shop's budget screen and register differ from the food section's.
    std::vector<FormPatch> budgetLayout;
    std::vector<FormPatch> registerLayout;
    RegisterTexts registerTexts;

    ScreenName StartScreen() const { return kBudgetScreen; }
    ScreenName FirstCategory() const { return categories.front().screen; }
    std::vector<ScreenName> Chain() const;
    const CategoryConfig* Category(ScreenName screen) const;
    ScreenName BackTarget(const CategoryConfig& category) const;
    std::optional<ScreenName> NextTarget(const CategoryConfig& category) const;
    const char* CartFile(const CategoryConfig& category) const;
    // The item a screen names so ("【りんご】"), the first of its categories; null for none.
    const ItemSlot* ItemNamed(const QString& name) const;
    // Every item's name, each once, in the chain's order.
    std::vector<QString> ItemNames() const;
};

}  // namespace minaton
