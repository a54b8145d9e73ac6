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

// One category of a shop: eight items, a quantity box under each, and three ways out.
class CategoryScreen : public ScreenWindow {
    Q_OBJECT
public:
    enum class QuantityCheck { QuantitiesOk, NegativeQuantity, FractionalQuantity };

    CategoryScreen(const CategoryConfig& config, const QString& caption, ScreenChanger& changer,
                   PlatformServices& services);
    ~CategoryScreen() override;

    void Activate() override { LoadCart(); }

    void LoadCart();
    QuantityCheck CheckQuantities() const;
    std::int32_t ComputeSubtotal() const;
    void SaveAndGo(ScreenName target);

private:
    void BuildControls();
    void SetFocusOrder();
    double Quantity(int slot) const;
    bool RefuseWrongQuantities();
    void Leave(ScreenName target);
    void GoToRegister();

    const CategoryConfig& config_;
    ScreenChanger& changer_;
    PlatformServices& services_;
    std::unique_ptr<SoundPlayer> player_;  // MMControl1
    std::array<TypingBox*, 8> quantityBoxes_{};
    QLabel* message_ = nullptr;  // Label6
};

}  // namespace minaton
