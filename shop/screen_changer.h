#pragma once

#include "shop/shop_config.h"

namespace minaton {

// The screen change: close the current screen, build the target fresh, show it and run its
// opening step. A screen calls it as the last step of a handler.
class ScreenChanger {
public:
    virtual ~ScreenChanger() = default;
    virtual void GoToScreen(ScreenName target) = 0;
};

}  // namespace minaton
