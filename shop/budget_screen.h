#pragma once

#include "platform/controls.h"
#include "platform/screen.h"
#include "record/trips/trip_log.h"
#include "shop/shop_config.h"

class QLabel;

namespace minaton {

// Asks how much may be spent; the shop is entered only with a whole amount above 0.
class BudgetScreen : public Screen {
    Q_OBJECT
public:
    BudgetScreen(const ShopConfig& shop, ScreenChanger& changer, PlatformServices& services,
                 TripLog& log);

private:
    void CheckBudget();

    const ShopConfig& shop_;
    TripLog& log_;
    TypingBox* amount_;  // Text1
    QLabel* message_;    // Label6
};

}  // namespace minaton
