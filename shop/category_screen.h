#pragma once

#include <array>
#include <cstdint>

#include "platform/controls.h"
#include "platform/screen.h"
#include "record/trips/trip_events.h"
#include "shop/errand_on_trip.h"
#include "shop/shop_config.h"

class QLabel;

namespace minaton {

// One category of a shop: eight items, a quantity box under each, and three ways out.
class CategoryScreen : public Screen {
    Q_OBJECT
public:
    // With `errand`, the screen has a メモ button that shows the card again.
    CategoryScreen(const ShopConfig& shop, const CategoryConfig& category, ScreenChanger& changer,
                   PlatformServices& services, TripLog& log, ErrandOnTrip* errand = nullptr);

private:
    enum class QuantityCheck { QuantitiesOk, NegativeQuantity, FractionalQuantity };

    void Opening() override { LoadCart(); }
    void LoadCart();
    double Quantity(int slot) const;
    QuantityCheck CheckQuantities() const;
    std::int32_t ComputeSubtotal() const;
    bool RefuseWrongQuantities();
    // What the pupil typed, item by item, for the learning record.
    std::vector<trip_events::TypedQuantity> TypedQuantities() const;
    void SaveAndGo(ScreenName target);
    void Leave(ScreenName target);
    void GoToRegister();
    void GoBack();
    // Back to this screen once the pupil has read the card.
    void ShowCard();

    const ShopConfig& shop_;
    TripLog& log_;
    const CategoryConfig& category_;
    ErrandOnTrip* errand_;
    QLabel* message_;                            // Label6
    std::array<TypingBox*, 8> quantityBoxes_{};  // Text2(0) .. Text2(7)
};

}  // namespace minaton
