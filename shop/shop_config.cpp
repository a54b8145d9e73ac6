#include "shop/shop_config.h"

#include <set>

#include "common/store.h"

namespace minaton {

QString FormName(ScreenName screen) {
    return QStringLiteral("Form%1").arg(static_cast<int>(screen));
}

const CategoryConfig* ShopConfig::Category(ScreenName screen) const {
    for (const CategoryConfig& category : categories) {
        if (category.screen == screen) return &category;
    }
    return nullptr;
}

ShopConfig MakeShopConfig(const char* program, int cartFamily,
                          std::vector<CategoryConfig> categories) {
    ShopConfig shop;
    shop.program = program;
    shop.windowCaption = kWindowCaption;
    shop.budgetCaption = kBudgetCaption;
    shop.budgetQuestion = kBudgetQuestion;
    shop.cartFamily = cartFamily;
    for (std::size_t k = 0; k < categories.size(); ++k) {
        categories[k].backTarget = k == 0 ? kBudgetScreen : categories[k - 1].screen;
        categories[k].nextTarget =
            k + 1 < categories.size() ? std::optional(categories[k + 1].screen) : std::nullopt;
        shop.chain.push_back(categories[k].screen);
    }
    if (!categories.empty()) shop.firstCategory = categories.front().screen;
    shop.categories = std::move(categories);
    return shop;
}

std::vector<std::string> ShopConfigProblems(const ShopConfig& shop) {
    std::vector<std::string> problems;
    const std::string program = shop.program;
    if (shop.chain.empty()) problems.push_back(program + ": the chain is empty");
    if (shop.chain.size() != shop.categories.size()) {
        problems.push_back(program + ": chain and categories differ in length");
    }
    if (!shop.chain.empty() && shop.firstCategory != shop.chain.front()) {
        problems.push_back(program + ": the first category is not the head of the chain");
    }
    const CartFamily& family = CartFamily::Family(shop.cartFamily);
    std::set<std::string> cartFiles;
    for (std::size_t k = 0; k < shop.categories.size() && k < shop.chain.size(); ++k) {
        const CategoryConfig& category = shop.categories[k];
        const std::string name = program + " " + FormName(category.screen).toStdString();
        const ScreenName back = k == 0 ? kBudgetScreen : shop.chain[k - 1];
        const bool hasNext = k + 1 < shop.chain.size();
        if (category.screen != shop.chain[k]) problems.push_back(name + ": not at its chain place");
        if (category.screen == kBudgetScreen || category.screen == kRegisterScreen) {
            problems.push_back(name + ": not a category screen's name");
        }
        if (category.backTarget != back) problems.push_back(name + ": 戻る leaves the chain");
        if (category.nextTarget.has_value() != hasNext ||
            (hasNext && *category.nextTarget != shop.chain[k + 1])) {
            problems.push_back(name + ": 次へ leaves the chain");
        }
        if (!family.Owns(category.cartFile)) {
            problems.push_back(name + ": cart file " + category.cartFile + " is not the family's");
        }
        if (!cartFiles.insert(category.cartFile).second) {
            problems.push_back(name + ": cart file " + category.cartFile + " used twice");
        }
    }
    return problems;
}

}  // namespace minaton
