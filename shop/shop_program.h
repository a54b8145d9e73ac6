#pragma once

#include "platform/screen_flow.h"
#include "platform/services.h"
#include "shop/screen_changer.h"
#include "shop/shop_config.h"

namespace minaton {

// One shop: its screens, of which exactly one is open at a time.
class ShopProgram : public ScreenChanger, public ScreenFlow {
public:
    ShopProgram(const ShopConfig& shop, PlatformServices& services);

    // Opens the start screen.
    void Start();
    void GoToScreen(ScreenName target) override;

private:
    ScreenWindow* BuildScreen(ScreenName target);

    const ShopConfig& shop_;
    PlatformServices& services_;
};

// The whole life of a shop program, from main().
int RunShop(int argc, char** argv, const ShopConfig& shop);

}  // namespace minaton
