#pragma once

#include <QString>

#include "platform/form.h"
#include "shop/shop_config.h"

namespace minaton {

namespace budget_controls {
inline const QString kQuestion = QStringLiteral("Label1");
inline const QString kAmount = QStringLiteral("Text1");
inline const QString kMessage = QStringLiteral("Label6");
inline const QString kNext = QStringLiteral("Command1");  // 次へ
}  // namespace budget_controls

// The budget screen, with the shop's own changes.
FormTable BudgetForm(const ShopConfig& shop);

}  // namespace minaton
