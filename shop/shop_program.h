#pragma once

#include "platform/screen_flow.h"
#include "platform/services.h"
#include "shop/shop_config.h"

namespace minaton {

// One shop: its screens, of which exactly one is open at a time.
class ShopProgram : public ScreenFlow {
public:
    ShopProgram(const ShopConfig& shop, PlatformServices& services);

    // Opens the start screen.
    void Start() { GoToScreen(shop_.StartScreen()); }

private:
    ScreenWindow* BuildScreen(ScreenName target) override;

    const ShopConfig& shop_;
    PlatformServices& services_;
};

// The whole life of a shop program, from main().
int RunShop(int argc, char** argv, const char* program, const ShopConfig& shop);

}  // namespace minaton
