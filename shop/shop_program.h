#pragma once

#include <QPointer>

#include "platform/screen_window.h"
#include "platform/services.h"
#include "shop/screen_changer.h"
#include "shop/shop_config.h"

namespace minaton {

// One shop: its screens, of which exactly one is open at a time.
class ShopProgram : public ScreenChanger {
public:
    ShopProgram(const ShopConfig& shop, PlatformServices& services);
    ~ShopProgram() override;

    // Opens the start screen.
    void Start();
    void GoToScreen(ScreenName target) override;

    ScreenWindow* CurrentScreen() const { return current_; }

private:
    ScreenWindow* BuildScreen(ScreenName target);

    const ShopConfig& shop_;
    PlatformServices& services_;
    QPointer<ScreenWindow> current_;
};

// The whole life of a shop program, from main().
int RunShop(int argc, char** argv, const ShopConfig& shop);

}  // namespace minaton
