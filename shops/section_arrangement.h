// The food section and the stationery shop share their screens form by form: window place,
// focus order and arrangement. Only the titles and catalogues differ.
#pragma once

#include "shop/shop_config.h"

namespace minaton {

// A category screen of a section shop, arranged as the screen of its form name; `titleLayout`
// changes what only this shop's title needs.
CategoryConfig SectionCategory(ScreenName screen, const char* title, double titleFontSize,
                               int cartSlot, const std::array<ItemSlot, 8>& items,
                               std::vector<FormPatch> titleLayout = {});

}  // namespace minaton
