/*
 * Keeps the three shops' names in a constexpr array and answers lookups by program name with
 * linear searches over it.
 */
#include "shops/shop_names.h"

#include <array>
#include <stdexcept>
#include <string>

namespace minaton {

namespace {

// A shop's data goes beside its names in shops/registry.cpp.
constexpr std::array kShops{
    ShopEntry{"grocer", "m01", "食品売り場"},
    ShopEntry{"stationer", "m02", "文房具売り場"},
    ShopEntry{"diner", "m101", "フードコート"},
};

}  // namespace

std::span<const ShopEntry> Shops() { return kShops; }

// The match is exact and case-sensitive.
const ShopEntry& ShopNamed(std::string_view program) {
    for (const ShopEntry& shop : kShops) {
        if (program == shop.program) return shop;
    }
    throw std::out_of_range("no shop " + std::string(program));
}

// An unknown program name comes back unchanged, where ShopNamed throws instead.
QString ShopCaption(const QString& program) {
    for (const ShopEntry& shop : kShops) {
        if (program == QLatin1String(shop.program)) return shop.Caption();
    }
    return program;
}

}  // namespace minaton
