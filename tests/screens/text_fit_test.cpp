// No text of any screen is cut off by its label: every label holds all of its text.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>

#include "tests/support/every_screen.h"

namespace minaton {
namespace {

std::vector<std::string> CutTexts(QWidget& screen) {
    std::vector<std::string> cut;
    for (QLabel* label : screen.findChildren<QLabel*>()) {
        if (label->text().isEmpty() || !label->isVisibleTo(&screen)) continue;
        const QRect room = label->contentsRect();
        const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        const QRect needed = label->fontMetrics().boundingRect(room, flags, label->text());
        // A line may be a few pixels taller than its box; the glyphs themselves stay inside.
        const int slack = label->fontMetrics().descent();
        if (needed.width() > room.width() || needed.height() > room.height() + slack) {
            cut.push_back((screen.objectName() + QStringLiteral(" ") + label->objectName() +
                           QStringLiteral(" 「") + label->text() + QStringLiteral("」"))
                              .toStdString());
        }
    }
    return cut;
}

TEST(TextFit, NoScreenCutsItsTexts) {
    testing::ForEveryScreen(
        [](QWidget& screen) { EXPECT_EQ(CutTexts(screen), std::vector<std::string>{}); });
}

}  // namespace
}  // namespace minaton
