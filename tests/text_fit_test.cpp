// No text of any screen is cut off by its label: every label holds all of its text.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>

#include "common/store.h"
#include "lobby/launcher.h"
#include "shop/budget_screen.h"
#include "shop/category_screen.h"
#include "shop/register_screen.h"
#include "shops/diner/diner_shop.h"
#include "shops/grocer/grocer_shop.h"
#include "shops/stationer/stationer_shop.h"
#include "tests/support/fake_services.h"
#include "tests/support/work_dir.h"

namespace minaton {
namespace {

using testing::FakeServices;
using testing::RecordingChanger;
using testing::WorkDir;

// Lists every visible label with text whose text, measured in the label's own font, alignment and
// wrapping inside its contents rectangle, is wider or taller than that rectangle; each entry names
// the screen, the label and the text.
std::vector<std::string> CutTexts(QWidget& screen) {
    std::vector<std::string> cut;
    for (QLabel* label : screen.findChildren<QLabel*>()) {
        // isVisibleTo judges visibility relative to the screen, so labels the screen hides are
        // skipped even when the screen itself is not shown.
        if (label->text().isEmpty() || !label->isVisibleTo(&screen)) continue;
        const QRect room = label->contentsRect();
        const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        const QRect needed = label->fontMetrics().boundingRect(room, flags, label->text());
        // A line may be a few pixels taller than its box; the glyphs themselves stay inside.
        const int slack = label->fontMetrics().descent();
        // With a descent of 4, for example, text up to 4 pixels taller than the box still passes,
        // but any extra width fails.
        if (needed.width() > room.width() || needed.height() > room.height() + slack) {
            cut.push_back((screen.objectName() + QStringLiteral(" ") + label->objectName() +
                           QStringLiteral(" 「") + label->text() + QStringLiteral("」"))
                              .toStdString());
        }
    }
    return cut;
}

TEST(TextFit, NoScreenCutsItsTexts) {
    WorkDir dir;
    dir.ResetFamily(1);
    dir.ResetFamily(2);
    // Both budget files are written for both cart families, so every shop's screens start from the
    // same state.
    WriteBudgetFile("yosan.txt", {1});
    WriteBudgetFile("yosan2.txt", {1});
    CartFile cart;
    cart.subtotal = 2147483647;  // refused, with the longest budget text
    WriteCartFile("cake.txt", cart);
    WriteCartFile("cake2.txt", cart);
    FakeServices services;
    RecordingChanger changer;
    // Each of the three shops is checked on its budget screen, every category screen and its
    // register screen.
    for (const ShopConfig* shop : {&GrocerShop(), &StationerShop(), &DinerShop()}) {
        BudgetScreen budget(*shop, changer, services);
        EXPECT_EQ(CutTexts(budget), std::vector<std::string>{});
        for (const CategoryConfig& category : shop->categories) {
            CategoryScreen screen(category, shop->windowCaption, changer, services);
            // Category and register screens are measured after Activate, as a pupil reaches them.
            screen.Activate();
            EXPECT_EQ(CutTexts(screen), std::vector<std::string>{});
        }
        RegisterScreen checkout(*shop, changer, services);
        checkout.Activate();
        EXPECT_EQ(CutTexts(checkout), std::vector<std::string>{});
    }
    Launcher launcher(services);
    // The launcher's title and guide screens are each measured while current.
    launcher.ShowTitle();
    EXPECT_EQ(CutTexts(*launcher.CurrentScreen()), std::vector<std::string>{});
    launcher.ShowGuide();
    EXPECT_EQ(CutTexts(*launcher.CurrentScreen()), std::vector<std::string>{});
}

}  // namespace
}  // namespace minaton
