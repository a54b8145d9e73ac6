#pragma once

#include <array>
#include <cstdint>
#include <map>

#include "assets/decoration.h"
#include "platform/controls.h"
#include "platform/screen.h"
#include "record/trips/trip_events.h"
#include "shop/errand_on_trip.h"
#include "shop/shop_config.h"

class QLabel;

namespace minaton {

// The checkout: bills the family's carts against the budget, then judges the coins and notes
// the pupil hands over. The bill itself is never shown.
class RegisterScreen : public Screen {
    Q_OBJECT
public:
    // Offers the coins and notes of `offered`; with `errand`, a right payment also says whether
    // the cart is what the card asked for.
    RegisterScreen(const ShopConfig& shop, ScreenChanger& changer, PlatformServices& services,
                   TripLog& log, const QString& school = kSchoolName,
                   std::uint16_t offered = kEveryCoinAndNote, const ErrandOnTrip* errand = nullptr);

private:
    void Opening() override { CheckBill(); }
    void CheckBill();
    void CheckPayment();
    // The coins and notes as the pupil typed them, for the learning record.
    std::vector<trip_events::HandedCount> HandedCounts() const;
    void SetCountsEnabled(bool enabled);
    void ShowMark(const QString& mark, const QColor& color);
    void SetMarkText(const QString& mark);
    void ShowLines(const QString& first, const QString& second, const QColor& color);
    void RefusePayment(std::int32_t budget);
    void OpenPayment();
    void EndShopping();
    // The cart of the shop's own categories, by item.
    std::map<QString, int> Bought() const;
    void HoldCartAgainstCard();

    const ShopConfig& shop_;
    TripLog& log_;
    const std::uint16_t offered_;
    const ErrandOnTrip* errand_;
    QLabel* mark_;                        // Label2
    QLabel* firstLine_;                   // Label23
    QLabel* secondLine_;                  // Label3, or Label30 in the food court
    QLabel* errandLine_ = nullptr;        // Label40, with an errand card
    QPushButton* pay_;                    // Command4
    std::array<TypingBox*, 9> counts_{};  // Text3(0) .. Text3(8)
    std::int32_t kingaku_ = 0;            // the amount due: the bill of the opening check
};

}  // namespace minaton
