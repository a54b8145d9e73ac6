#pragma once

#include <QLabel>
#include <memory>

#include "common/sound_cue.h"
#include "platform/controls.h"
#include "platform/screen_window.h"
#include "platform/services.h"
#include "shop/screen_changer.h"
#include "shop/shop_config.h"

namespace minaton {

// Asks how much may be spent; the shop is entered only with a whole amount above 0.
class BudgetScreen : public ScreenWindow {
    Q_OBJECT
public:
    BudgetScreen(const ShopConfig& shop, ScreenChanger& changer, PlatformServices& services);
    ~BudgetScreen() override;

    void CheckBudget();

private:
    const ShopConfig& shop_;
    ScreenChanger& changer_;
    PlatformServices& services_;
    std::unique_ptr<SoundPlayer> player_;  // MMControl1
    TypingBox* amount_ = nullptr;          // Text1
    QLabel* message_ = nullptr;            // Label6
};

}  // namespace minaton
