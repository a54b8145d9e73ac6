/*
 * Navigation and lookups over a shop's category list. The order of categories fixes the first
 * screen and every back and next target, and each category's cart slot picks a file from the
 * shop's cart family.
 */
#include "shop/shop_config.h"

#include <algorithm>
#include <stdexcept>

#include "common/store.h"

namespace minaton {

std::vector<ScreenName> ShopConfig::Chain() const {
    std::vector<ScreenName> chain;
    for (const CategoryConfig& category : categories) chain.push_back(category.screen);
    return chain;
}

const CategoryConfig* ShopConfig::Category(ScreenName screen) const {
    for (const CategoryConfig& category : categories) {
        if (category.screen == screen) return &category;
    }
    return nullptr;
}

namespace {

// Matches by address, so the category must be an element of this shop's own list; an equal copy
// throws like a category of another shop.
std::size_t PlaceInChain(const ShopConfig& shop, const CategoryConfig& category) {
    for (std::size_t place = 0; place < shop.categories.size(); ++place) {
        if (&shop.categories[place] == &category) return place;
    }
    throw std::logic_error("a category of another shop");
}

}  // namespace

ScreenName ShopConfig::BackTarget(const CategoryConfig& category) const {
    const std::size_t place = PlaceInChain(*this, category);
    // The first category goes back to the budget screen. In a chain of 食事, 飲み物, ケーキ, アイス, 飲み物 goes
    // back to 食事.
    return place == 0 ? kBudgetScreen : categories[place - 1].screen;
}

std::optional<ScreenName> ShopConfig::NextTarget(const CategoryConfig& category) const {
    const std::size_t place = PlaceInChain(*this, category);
    // The last category has no next screen: with four categories, place 3 gives nullopt.
    if (place + 1 == categories.size()) return std::nullopt;
    return categories[place + 1].screen;
}

const char* ShopConfig::CartFile(const CategoryConfig& category) const {
    // .at throws std::out_of_range when cartSlot lies outside the family's file array.
    return CartFamily::Family(cartFamily).cartFiles.at(static_cast<std::size_t>(category.cartSlot));
}

const ItemSlot* ShopConfig::ItemNamed(const QString& name) const {
    for (const CategoryConfig& category : categories) {
        for (const ItemSlot& item : category.items) {
            if (QString::fromUtf8(item.name) == name) return &item;
        }
    }
    return nullptr;
}

std::vector<QString> ShopConfig::ItemNames() const {
    std::vector<QString> names;
    for (const CategoryConfig& category : categories) {
        for (const ItemSlot& item : category.items) {
            const QString name = QString::fromUtf8(item.name);
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
        }
    }
    return names;
}

}  // namespace minaton
