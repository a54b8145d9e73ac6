// Every shop of the set with its names and its data.
#include "shops/registry.h"

#include <array>
#include <stdexcept>
#include <string>

namespace minaton {

// Each in shops/<program>/shop.cpp.
const ShopConfig& GrocerShop();
const ShopConfig& StationerShop();
const ShopConfig& DinerShop();

namespace {

// A new shop is a line here and a folder of its own.
constexpr std::array kShops{
    ShopEntry{"grocer", "m01", "食品売り場", &GrocerShop},
    ShopEntry{"stationer", "m02", "文房具売り場", &StationerShop},
    ShopEntry{"diner", "m101", "フードコート", &DinerShop},
};

}  // namespace

std::span<const ShopEntry> Shops() { return kShops; }

const ShopEntry& ShopNamed(std::string_view program) {
    for (const ShopEntry& shop : kShops) {
        if (program == shop.program) return shop;
    }
    throw std::out_of_range("no shop " + std::string(program));
}

QString ShopCaption(const QString& program) {
    for (const ShopEntry& shop : kShops) {
        if (program == QLatin1String(shop.program)) return shop.Caption();
    }
    return program;
}

}  // namespace minaton
