#pragma once

#include <QString>
#include <vector>

#include "platform/form.h"
#include "shop/shop_config.h"

namespace minaton {

// The names of the category screen's controls that its code and the tests use.
namespace category_controls {
inline const QString kTitle = QStringLiteral("Label3");
inline const QString kMessage = QStringLiteral("Label6");
inline const QString kBack = QStringLiteral("Command1");      // 戻る
inline const QString kCheckout = QStringLiteral("Command3");  // レジへ
inline const QString kNext = QStringLiteral("Command4");      // 次へ
inline const QString kMemo = QStringLiteral("Command5");      // メモ: only with an errand card
QString QuantityBox(int slot);                                // Text2(slot)
}  // namespace category_controls

// A category screen: the reference layout with the category's items, changed by its layout
// patches; 次へ is there only where the chain goes on, メモ only `withMemo`.
FormTable CategoryForm(const ShopConfig& shop, const CategoryConfig& category,
                       bool withMemo = false);

// The keyboard focus order of a category screen, by control name.
std::vector<QString> CategoryFocusOrder(FocusOrder order);

}  // namespace minaton
