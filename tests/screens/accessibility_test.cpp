// Every control a pupil can reach or look at has a name a screen reader can say.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include "shop/forms/register_form.h"
#include "shop/register_screen.h"
#include "tests/support/every_screen.h"

namespace minaton {
namespace {

QString SpokenName(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible != nullptr ? accessible->text(QAccessible::Name) : QString();
}

// Boxes, buttons and pictures must be named; text labels speak their text.
std::vector<std::string> UnnamedControls(QWidget& screen) {
    std::vector<std::string> unnamed;
    for (QWidget* control : screen.findChildren<QWidget*>()) {
        const auto* label = qobject_cast<QLabel*>(control);
        const bool picture = label != nullptr && !label->pixmap().isNull();
        const bool needsName = qobject_cast<QLineEdit*>(control) != nullptr ||
                               qobject_cast<QAbstractButton*>(control) != nullptr || picture;
        if (needsName && control->isVisibleTo(&screen) && SpokenName(control).trimmed().isEmpty()) {
            unnamed.push_back(
                (screen.objectName() + QStringLiteral(" ") + control->objectName()).toStdString());
        }
    }
    return unnamed;
}

TEST(Accessibility, EveryScreenNamesItsControls) {
    testing::ForEveryScreen([](QWidget& screen) {
        EXPECT_EQ(UnnamedControls(screen), std::vector<std::string>{});
        if (qobject_cast<RegisterScreen*>(&screen) != nullptr) {  // opened refused
            EXPECT_EQ(SpokenName(screen.findChild<QLabel*>(register_controls::kMark)),
                      QStringLiteral("しるし：× できていません"));
        }
    });
}

}  // namespace
}  // namespace minaton
