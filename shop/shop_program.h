#pragma once

#include "assets/decoration.h"
#include "platform/screen_flow.h"
#include "platform/services.h"
#include "record/trip_log.h"
#include "shop/shop_config.h"

namespace minaton {

// One shop: its screens, of which exactly one is open at a time.
class ShopProgram : public ScreenFlow {
public:
    // `log` hears what the pupil does on the trip; `school` is named at the register.
    ShopProgram(const ShopConfig& shop, PlatformServices& services, TripLog& log,
                QString school = kSchoolName);

    // Opens the start screen.
    void Start() { GoToScreen(shop_.StartScreen()); }

private:
    ScreenWindow* BuildScreen(ScreenName target) override;

    const ShopConfig& shop_;
    PlatformServices& services_;
    TripLog& log_;
    const QString school_;
};

// The whole life of a shop program, from main().
int RunShop(int argc, char** argv, const char* program, const ShopConfig& shop);

}  // namespace minaton
