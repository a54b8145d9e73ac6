#pragma once

#include <QString>

#include "platform/form.h"
#include "record/practice/errand_cards.h"
#include "shop/shop_config.h"

namespace minaton {

namespace errand_controls {
inline const QString kTitle = QStringLiteral("Label1");   // おつかいメモ, shown on opening
inline const QString kName = QStringLiteral("Label2");    // the card's name
inline const QString kBudget = QStringLiteral("Label4");  // only with the card's own budget
inline const QString kOk = QStringLiteral("Command1");    // わかりました
QString ItemPicture(int line);                            // Image4(line)
QString ItemName(int line);                               // Label5(line)
QString ItemCount(int line);                              // Label6(line)
}  // namespace errand_controls

// The card in large type: each item's picture, name and count in two columns, and the budget
// when the card sets it.
FormTable ErrandForm(const ShopConfig& shop, const ErrandCard& card);

// What a screen reader says for the whole card.
QString SpokenCard(const ShopConfig& shop, const ErrandCard& card);

}  // namespace minaton
