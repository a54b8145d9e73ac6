#pragma once

#include <QLabel>
#include <array>
#include <cstdint>
#include <memory>

#include "common/sound_cue.h"
#include "platform/controls.h"
#include "platform/screen_window.h"
#include "platform/services.h"
#include "shop/screen_changer.h"
#include "shop/shop_config.h"

namespace minaton {

// The checkout: bills the family's carts against the budget, then judges the coins and notes
// the pupil hands over. The bill itself is never shown.
class RegisterScreen : public ScreenWindow {
    Q_OBJECT
public:
    // Coins and notes, by index of the count boxes Text3(0) to Text3(8).
    static constexpr std::array<int, 9> kMoneyValues{1, 5, 10, 50, 100, 500, 1000, 5000, 10000};

    RegisterScreen(const ShopConfig& shop, ScreenChanger& changer, PlatformServices& services);
    ~RegisterScreen() override;

    void Activate() override { CheckBill(); }

    void CheckBill();
    void CheckPayment();

private:
    void BuildControls();
    void SetCountsEnabled(bool enabled);
    void ShowMark(const QString& mark, const QColor& color);
    void SetMarkText(const QString& mark);
    void ShowLines(const QString& first, const QString& second, const QColor& color);
    void RefusePayment(std::int32_t budget);
    void OpenPayment();
    void EndShopping();

    const ShopConfig& shop_;
    const RegisterConfig& look_;
    ScreenChanger& changer_;
    PlatformServices& services_;
    std::unique_ptr<SoundPlayer> player_;  // MMControl1
    std::array<TypingBox*, 9> counts_{};   // Text3(0) .. Text3(8)
    QLabel* mark_ = nullptr;               // Label2
    QLabel* firstLine_ = nullptr;          // Label23
    QLabel* secondLine_ = nullptr;         // Label3, or Label30 in the food court
    QPushButton* pay_ = nullptr;           // Command4
    std::int32_t kingaku_ = 0;             // the amount due: the bill of the opening check
};

}  // namespace minaton
