#pragma once

#include "shop/shop_config.h"

namespace minaton {

// The food court: meals, drinks, cake and ice on cart family 1, shared with the food section.
const ShopConfig& DinerShop();

}  // namespace minaton
