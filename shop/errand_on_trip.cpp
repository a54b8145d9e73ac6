/*
 * Checks an errand card against a shop's items, and formats a line's count with the unit of the
 * matching item.
 */
#include "shop/errand_on_trip.h"

#include <algorithm>

namespace minaton {

bool FitsShop(const ErrandCard& card, const ShopConfig& shop) {
    // A card with no lines fits any shop, since all_of is true on an empty range.
    return std::all_of(card.lines.begin(), card.lines.end(), [&](const ErrandLine& line) {
        return shop.ItemNamed(line.item) != nullptr;
    });
}

QString CountWithUnit(const ShopConfig& shop, const ErrandLine& line) {
    const ItemSlot* item = shop.ItemNamed(line.item);
    // An item the shop lacks still gets its count, with 個 as the unit.
    return QStringLiteral("%1 %2")
        .arg(line.count)
        .arg(item != nullptr ? QString::fromUtf8(item->unit) : QStringLiteral("個"));
}

}  // namespace minaton
