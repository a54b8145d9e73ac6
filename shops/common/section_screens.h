// The food section and the stationery shop share their screens form by form: window place,
// focus order and arrangement. Only the titles and catalogues differ.
#pragma once

#include "shop/shop_config.h"

namespace minaton {

CategoryConfig SectionCategory(ScreenName screen, const char* title, double titleFontSize,
                               const char* cartFile, const std::array<ItemSlot, 8>& items);

}  // namespace minaton
