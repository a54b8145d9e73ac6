/*
 * Checks the shop registry and each shop's static configuration without opening a window. It
 * confirms that every built shop program is listed exactly once with its own menu entry, and that
 * each shop's categories use distinct screens and distinct cart files owned by its cart family. It
 * also checks that screen chains follow each shop's own order, that price captions end in the unit
 * price, and that every item's picture loads. The checks walk Shops(), so a shop added to the
 * registry meets the same rules.
 */
#include "shop/shop_config.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QStringList>
#include <set>

#include "common/store.h"
#include "shops/registry.h"
#include "tests/support/shops.h"

namespace minaton {
namespace {

using testing::Diner;
using testing::Grocer;
using testing::Stationer;

TEST(ShopRegistry, ListsEveryShopFolderOnceWithItsOwnMenuEntry) {
    // The build makes one program for every folder of shops/ that holds a shop.
    QStringList built = QString::fromLatin1(MINATON_SHOP_PROGRAMS).split(u',');
    // Both lists are sorted before comparison, so registry order is free, but any name missing
    // from either side fails.
    QStringList listed;
    std::set<std::string> menuEntries;
    for (const ShopEntry& shop : Shops()) {
        listed.push_back(QString::fromLatin1(shop.program));
        EXPECT_TRUE(menuEntries.insert(shop.menuEntry).second) << shop.menuEntry;
        // ShopNamed must return the registered entry itself, which is checked by address; an
        // unknown name such as lobby throws std::out_of_range.
        EXPECT_EQ(&ShopNamed(shop.program), &shop);
    }
    built.sort();
    listed.sort();
    EXPECT_EQ(listed, built);
    EXPECT_THROW(ShopNamed("lobby"), std::out_of_range);
}

TEST(ShopConfig, EveryShopHasItsCategoriesOnceEachOnItsOwnCarts) {
    for (const ShopEntry& entry : Shops()) {
        const ShopConfig& shop = entry.configuration();
        EXPECT_EQ(shop.StartScreen(), kBudgetScreen);
        EXPECT_EQ(shop.windowCaption, QStringLiteral("お買い物ソフト「ミナトン」 for Windows"));
        EXPECT_EQ(shop.budgetCaption, QStringLiteral("お買い物ソフト「ミナトン」"));
        ASSERT_FALSE(shop.categories.empty()) << entry.program;
        std::set<ScreenName> screens;
        std::set<std::string> cartFiles;
        // Within one shop, a category may not reuse a screen or a cart file, may not be the budget
        // or register screen, and its file must be owned by the shop's family.
        for (const CategoryConfig& category : shop.categories) {
            const std::string name =
                entry.program + (" " + FormName(category.screen).toStdString());
            EXPECT_NE(category.screen, kBudgetScreen) << name;
            EXPECT_NE(category.screen, kRegisterScreen) << name;
            EXPECT_TRUE(screens.insert(category.screen).second) << name << " twice";
            EXPECT_TRUE(cartFiles.insert(shop.CartFile(category)).second) << name;
            EXPECT_TRUE(CartFamily::Family(shop.cartFamily).Owns(shop.CartFile(category))) << name;
        }
    }
}

TEST(ShopConfig, ChainsRunInTheirShopsOrder) {
    using S = ScreenName;
    // The grocer's chain ends at Form6 after Form9, so chains follow each shop's order, not the
    // screen numbers.
    EXPECT_EQ(Grocer().Chain(), (std::vector{S::Form1, S::Form3, S::Form4, S::Form5, S::Form7,
                                             S::Form8, S::Form9, S::Form6}));
    EXPECT_EQ(Stationer().Chain(), Grocer().Chain());
    EXPECT_EQ(Diner().Chain(), (std::vector{S::Form8, S::Form7, S::Form10, S::Form9}));
    EXPECT_EQ(Diner().FirstCategory(), S::Form8);
    // Back from the first category leads to the budget screen, and the last category has no Next
    // target.
    EXPECT_EQ(Diner().BackTarget(*Diner().Category(S::Form8)), kBudgetScreen);
    EXPECT_EQ(Diner().BackTarget(*Diner().Category(S::Form10)), S::Form7);
    EXPECT_EQ(Diner().NextTarget(*Diner().Category(S::Form10)), std::optional(S::Form9));
    EXPECT_FALSE(Diner().NextTarget(*Diner().Category(S::Form9)).has_value());
    EXPECT_EQ(Grocer().NextTarget(*Grocer().Category(S::Form9)), std::optional(S::Form6));
}

TEST(ShopConfig, CartFilesFollowTheSlotsOfTheFamily) {
    EXPECT_STREQ(Grocer().CartFile(*Grocer().Category(ScreenName::Form7)), "nomimono.txt");
    EXPECT_STREQ(Grocer().CartFile(*Grocer().Category(ScreenName::Form6)), "okashi.txt");
    // The food court's Form10 saves to cake.txt, the same file the register test notes the food
    // section also bills.
    EXPECT_STREQ(Diner().CartFile(*Diner().Category(ScreenName::Form10)), "cake.txt");
    EXPECT_STREQ(Stationer().CartFile(*Stationer().Category(ScreenName::Form9)), "dezato2.txt");
}

TEST(ShopConfig, CaptionPricesMatchUnitPrices) {
    for (const ShopEntry& entry : Shops()) {
        for (const CategoryConfig& category : entry.configuration().categories) {
            for (const ItemSlot& item : category.items) {
                const QString caption = QString::fromUtf8(item.priceCaption);
                // For example, a unitPrice of 290 requires the caption to end in 290円, as 1ﾊﾟｯ290円
                // does.
                EXPECT_TRUE(caption.endsWith(QStringLiteral("%1円").arg(item.unitPrice)))
                    << entry.program << " " << item.name << " " << item.priceCaption;
            }
        }
    }
}

// The shops' own spellings, kept as the shops have always written them.
TEST(ShopConfig, KeepsTheShopsOwnSpellings) {
    // Names, captions and the register's button wording are compared byte for byte, so any change
    // to these data strings fails here.
    EXPECT_STREQ(Grocer().Category(ScreenName::Form3)->items[7].name, "【プロッコリー】");
    EXPECT_STREQ(Grocer().Category(ScreenName::Form8)->items[2].priceCaption, "1ﾊﾟｯ290円");
    EXPECT_EQ(Grocer().Category(ScreenName::Form8)->items[2].unitPrice, 290);
    EXPECT_STREQ(Stationer().Category(ScreenName::Form3)->items[4].name, "【かったー５】");
    EXPECT_TRUE(
        Grocer().registerTexts.refusalSecondLine.contains(QStringLiteral("［戻る］ポタン")));
    EXPECT_TRUE(Diner().registerTexts.refusalFirstLine.contains(QStringLiteral("［戻る］ボタン")));
}

}  // namespace
}  // namespace minaton

namespace minaton {
namespace {

TEST(ShopPictures, EveryItemHasADrawnPicture) {
    for (const ShopEntry& entry : Shops()) {
        for (const CategoryConfig& category : entry.configuration().categories) {
            for (const ItemSlot& item : category.items) {
                // QImage is null when the file at the item's picture path can't be loaded, which
                // makes each such item fail with its shop and path.
                const QImage picture(QString::fromUtf8(item.picture));
                EXPECT_FALSE(picture.isNull()) << entry.program << " " << item.picture;
            }
        }
    }
}

}  // namespace
}  // namespace minaton
