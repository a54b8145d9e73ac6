// Every shop of the set with its data: the names from shops/shop_names.h, and each shop's
// configuration for the programs that carry the shop engine.
#pragma once

#include "shop/shop_config.h"
#include "shops/shop_names.h"
