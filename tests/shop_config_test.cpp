/*
 * Checks the static shop tables without opening any screen. Each of the three shops must pass
 * ShopConfigProblems with nothing to report and must share the budget start screen and both
 * captions. Their category chains must run in a fixed order, and every item's price caption must
 * end with its unit price. A grocer copy with three ties broken on purpose must give exactly three
 * problems, in edit order. A second suite needs every item picture to load as a QImage.
 */
#include "shop/shop_config.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include "common/store.h"
#include "shops/diner/diner_shop.h"
#include "shops/grocer/grocer_shop.h"
#include "shops/stationer/stationer_shop.h"

namespace minaton {
namespace {

// These pointers are taken from the references the shop functions return, so they stay valid only
// while those objects outlive every test that reads this array.
const ShopConfig* const kShops[] = {&GrocerShop(), &StationerShop(), &DinerShop()};

TEST(ShopConfig, EveryShopKeepsItsChainAndFamily) {
    for (const ShopConfig* shop : kShops) {
        EXPECT_EQ(ShopConfigProblems(*shop), std::vector<std::string>{}) << shop->program;
        EXPECT_EQ(shop->startScreen, kBudgetScreen);
        EXPECT_EQ(shop->windowCaption, QStringLiteral("お買い物ソフト「ミナトン」 for Windows"));
        EXPECT_EQ(shop->budgetCaption, QStringLiteral("お買い物ソフト「ミナトン」"));
    }
}

TEST(ShopConfig, ChainsRunInTheirShopsOrder) {
    using S = ScreenName;
    EXPECT_EQ(GrocerShop().chain, (std::vector{S::Form1, S::Form3, S::Form4, S::Form5, S::Form7,
                                               S::Form8, S::Form9, S::Form6}));
    EXPECT_EQ(StationerShop().chain, GrocerShop().chain);
    EXPECT_EQ(DinerShop().chain, (std::vector{S::Form8, S::Form7, S::Form10, S::Form9}));
    EXPECT_EQ(DinerShop().firstCategory, S::Form8);
    // The diner's first category goes back to the budget screen, and its chain ends at Form9,
    // which has no next target.
    EXPECT_EQ(DinerShop().Category(S::Form8)->backTarget, kBudgetScreen);
    EXPECT_EQ(DinerShop().Category(S::Form10)->nextTarget, std::optional(S::Form9));
    EXPECT_FALSE(DinerShop().Category(S::Form9)->nextTarget.has_value());
}

// Three ties are broken, each in a different category: a cart file name, a back target and a next
// target. Problems must come out in that order, found by substring: the bad file name, then 戻る
// (back), then 次へ (next).
TEST(ShopConfig, BrokenTiesAreFound) {
    ShopConfig shop = GrocerShop();
    shop.categories[2].cartFile = "oniku2.txt";
    shop.categories[4].backTarget = ScreenName::Form1;
    shop.categories[7].nextTarget = ScreenName::Form1;
    const auto problems = ShopConfigProblems(shop);
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_NE(problems[0].find("oniku2.txt"), std::string::npos);
    EXPECT_NE(problems[1].find("戻る"), std::string::npos);
    EXPECT_NE(problems[2].find("次へ"), std::string::npos);
}

TEST(ShopConfig, CaptionPricesMatchUnitPrices) {
    for (const ShopConfig* shop : kShops) {
        for (const CategoryConfig& category : shop->categories) {
            for (const ItemSlot& item : category.items) {
                const QString caption = QString::fromUtf8(item.priceCaption);
                // arg() on an integer adds no digit grouping, so a unit price of 1200 needs a
                // caption ending in "1200円"; a caption ending in "1,200円" fails.
                EXPECT_TRUE(caption.endsWith(QStringLiteral("%1円").arg(item.unitPrice)))
                    << shop->program << " " << item.name << " " << item.priceCaption;
            }
        }
    }
}

}  // namespace
}  // namespace minaton

namespace minaton {
namespace {

TEST(ShopPictures, EveryItemHasADrawnPicture) {
    for (const ShopConfig* shop : kShops) {
        for (const CategoryConfig& category : shop->categories) {
            for (const ItemSlot& item : category.items) {
                // The picture path is used exactly as stored, and QImage is null when that path
                // cannot be read or decoded.
                const QImage picture(QString::fromUtf8(item.picture));
                EXPECT_FALSE(picture.isNull()) << shop->program << " " << item.picture;
            }
        }
    }
}

}  // namespace
}  // namespace minaton
