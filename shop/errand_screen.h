#pragma once

#include "platform/screen.h"
#include "record/trips/trip_log.h"
#include "shop/errand_on_trip.h"
#include "shop/shop_config.h"

class QLabel;

namespace minaton {

// The errand card: first as the trip begins, and again from a category's メモ button.
class ErrandScreen : public Screen {
    Q_OBJECT
public:
    ErrandScreen(const ShopConfig& shop, ErrandOnTrip& errand, ScreenChanger& changer,
                 PlatformServices& services, TripLog& log);

private:
    void Opening() override;
    void GoOn();

    const ShopConfig& shop_;
    ErrandOnTrip& errand_;
    TripLog& log_;
    QLabel* title_;
};

}  // namespace minaton
