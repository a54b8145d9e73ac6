// The errand card a pupil shops by, when the teacher gave them one for this shop.
#pragma once

#include <QString>
#include <optional>

#include "platform/screen_flow.h"
#include "record/practice/errand_cards.h"
#include "shop/shop_config.h"

namespace minaton {

struct ErrandOnTrip {
    ErrandCard card;
    bool shown = false;                  // the card has opened the trip
    std::optional<ScreenName> returnTo;  // the category whose メモ button showed it again
};

// Whether every item of `card` is one of the shop's.
bool FitsShop(const ErrandCard& card, const ShopConfig& shop);

// "2 個": a count with the item's unit.
QString CountWithUnit(const ShopConfig& shop, const ErrandLine& line);

}  // namespace minaton
