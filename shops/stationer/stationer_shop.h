#pragma once

#include "shop/shop_config.h"

namespace minaton {

// The stationery shop: eight categories of eight articles on cart family 2.
const ShopConfig& StationerShop();

}  // namespace minaton
