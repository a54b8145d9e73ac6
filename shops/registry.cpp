#include "shops/registry.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace minaton {

// Each in shops/<program>/shop.cpp.
const ShopConfig& GrocerShop();
const ShopConfig& StationerShop();
const ShopConfig& DinerShop();

namespace {

// Each shop's data by its program, as shops/shop_names.cpp names it.
constexpr std::pair<std::string_view, const ShopConfig& (*)()> kData[] = {
    {"grocer", &GrocerShop},
    {"stationer", &StationerShop},
    {"diner", &DinerShop},
};

}  // namespace

const ShopConfig& ShopEntry::configuration() const {
    for (const auto& [name, data] : kData) {
        if (name == program) return data();
    }
    throw std::out_of_range("no data for the shop " + std::string(program));
}

}  // namespace minaton
