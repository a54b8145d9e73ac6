#pragma once

#include "shop/shop_config.h"

namespace minaton {

// The food section: eight categories of eight foods on cart family 1.
const ShopConfig& GrocerShop();

}  // namespace minaton
