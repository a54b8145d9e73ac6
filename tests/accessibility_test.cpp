// Every control a pupil can reach or look at has a name a screen reader can say.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>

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

// Returns empty when Qt offers no accessible interface for the widget, so such a control counts as
// unnamed.
QString SpokenName(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible != nullptr ? accessible->text(QAccessible::Name) : QString();
}

// Boxes, buttons and pictures must be named; text labels speak their text.
std::vector<QString> UnnamedControls(QWidget& screen) {
    std::vector<QString> unnamed;
    // findChildren searches recursively by default, so controls inside nested containers are
    // checked too.
    for (QWidget* control : screen.findChildren<QWidget*>()) {
        const auto* label = qobject_cast<QLabel*>(control);
        const bool picture = label != nullptr && !label->pixmap().isNull();
        // A label counts as a picture only while its pixmap is set, and every QAbstractButton is
        // checked, not just push buttons.
        const bool needsName = qobject_cast<QLineEdit*>(control) != nullptr ||
                               qobject_cast<QAbstractButton*>(control) != nullptr || picture;
        // isVisibleTo skips controls this screen hides. A name made only of blanks counts as no
        // name.
        if (needsName && control->isVisibleTo(&screen) && SpokenName(control).trimmed().isEmpty()) {
            // Each entry gives the screen and control object names, so a failure lists exactly
            // which controls lack a name.
            unnamed.push_back(screen.objectName() + QStringLiteral(" ") + control->objectName());
        }
    }
    return unnamed;
}

TEST(Accessibility, EveryScreenOfEveryShopNamesItsControls) {
    // Both families' cart files and both budget files are prepared, because Activate reads the
    // cart file and throws StoreFailure when it is missing.
    WorkDir dir;
    dir.ResetFamily(1);
    dir.ResetFamily(2);
    WriteBudgetFile("yosan.txt", {1000});
    WriteBudgetFile("yosan2.txt", {1000});
    FakeServices services;
    RecordingChanger changer;
    for (const ShopConfig* shop : {&GrocerShop(), &StationerShop(), &DinerShop()}) {
        BudgetScreen budget(*shop, changer, services);
        budget.show();
        // Streaming the program name tells which shop a failure came from.
        EXPECT_EQ(UnnamedControls(budget), std::vector<QString>{}) << shop->program;
        for (const CategoryConfig& category : shop->categories) {
            CategoryScreen screen(category, shop->windowCaption, changer, services);
            screen.show();
            // Activate loads the screen's state before the check, as the category tests also do.
            screen.Activate();
            EXPECT_EQ(UnnamedControls(screen), std::vector<QString>{}) << shop->program;
        }
        RegisterScreen checkout(*shop, changer, services);
        checkout.show();
        checkout.Activate();
        EXPECT_EQ(UnnamedControls(checkout), std::vector<QString>{}) << shop->program;
        // Label2 on the register screen must speak this exact text, not merely some text.
        EXPECT_EQ(SpokenName(checkout.findChild<QLabel*>(QStringLiteral("Label2"))),
                  QStringLiteral("しるし：◎ できました"));
    }
    Launcher launcher(services);
    launcher.ShowTitle();
    EXPECT_EQ(UnnamedControls(*launcher.CurrentScreen()), std::vector<QString>{});
    launcher.ShowGuide();
    EXPECT_EQ(UnnamedControls(*launcher.CurrentScreen()), std::vector<QString>{});
}

}  // namespace
}  // namespace minaton
