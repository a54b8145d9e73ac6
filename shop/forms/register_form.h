#pragma once

#include <QString>
#include <array>

#include "assets/decoration.h"
#include "common/money.h"
#include "platform/form.h"
#include "record/practice/errand_cards.h"
#include "shop/shop_config.h"

namespace minaton {

namespace register_controls {
inline const QString kMark = QStringLiteral("Label2");
inline const QString kFirstLine = QStringLiteral("Label23");
// The food court knows it as "Label30".
inline const QString kSecondLine = QStringLiteral("Label3");
inline const QString kPay = QStringLiteral("Command4");        // 支払い
inline const QString kBack = QStringLiteral("Command2");       // 戻る
inline const QString kEnd = QStringLiteral("Command1");        // 終わり
inline const QString kErrandLine = QStringLiteral("Label40");  // only with an errand card
QString CountBox(int row);                                     // Text3(row)
}  // namespace register_controls

// One coin or note of the money table at the register, with the places of its caption,
// picture, count box and unit label.
struct RegisterMoney {
    int yen;
    const char* captionName;
    const char* caption;  // "１円": full-width digits
    const char* pictureName;
    const char* picture;
    const char* unit;    // "個" for coins, "枚" for notes
    const char* spoken;  // "1円玉"
    TwipsRect captionAt;
    TwipsRect pictureAt;
    TwipsRect boxAt;
    TwipsRect unitAt;
};

// Coins in the upper row, notes below; the row of a count box Text3(i) is i.
const std::array<RegisterMoney, kMoneyKinds>& MoneyTable();

// The register, with the shop's own changes and the school's name. Only the coins and notes
// `offered` (bit i for row i) are shown; `withErrand` adds the line that holds the cart against
// the pupil's errand card.
FormTable RegisterForm(const ShopConfig& shop, const QString& school = kSchoolName,
                       std::uint16_t offered = kEveryCoinAndNote, bool withErrand = false);

}  // namespace minaton
