// The focused control shows a clear ring from the moment each screen opens, before any key.
#include "platform/focus_ring.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QRegion>
#include <QWidget>

#include "tests/support/every_screen.h"

namespace minaton {
namespace {

// How many pixels of the ring's colour lie in the band along the control's edge: just outside
// it, or just inside where a neighbour's text leaves no room outside.
int RingPixels(const QImage& shot, const QRect& control, qreal scale) {
    const int margin = FocusRing::kGap + FocusRing::kWidth;
    const int inside = 2 * FocusRing::kWidth;
    int count = 0;
    const QRect outer = control.adjusted(-margin, -margin, margin, margin);
    const QRect inner = control.adjusted(inside, inside, -inside, -inside);
    for (int y = outer.top(); y <= outer.bottom(); ++y) {
        for (int x = outer.left(); x <= outer.right(); ++x) {
            if (inner.contains(x, y)) continue;
            const QPoint pixel(static_cast<int>(x * scale), static_cast<int>(y * scale));
            if (shot.valid(pixel) && shot.pixelColor(pixel) == FocusRing::kColor) ++count;
        }
    }
    return count;
}

TEST(FocusRing, ShowsOnEveryScreenFromItsOpeningAndFollowsTheFocus) {
    testing::ForEveryScreen([](QWidget& screen) {
        QWidget* focused = screen.focusWidget();
        ASSERT_NE(focused, nullptr) << screen.objectName().toStdString();
        const std::string where =
            (screen.objectName() + QStringLiteral(" ") + focused->objectName()).toStdString();
        // Where the control sits in the screen's own pixels (the title screen's form lies below
        // its menu bar).
        const QRect control(focused->mapTo(&screen, QPoint(0, 0)), focused->size());
        const QImage withFocus = screen.grab().toImage();
        const qreal scale = withFocus.devicePixelRatio();
        // A ring at least 2 pixels wide all round the control.
        const int perimeter = 2 * (control.width() + control.height());
        EXPECT_GE(RingPixels(withFocus, control, scale), 2 * perimeter) << where;

        // The ring leaves every other control's text readable (a unit label beside its box).
        auto* ring = screen.findChild<FocusRing*>();
        ASSERT_NE(ring, nullptr);
        for (QWidget* other :
             ring->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const auto* label = qobject_cast<QLabel*>(other);
            const bool text = (label != nullptr && !label->text().isEmpty()) ||
                              qobject_cast<QAbstractButton*>(other) != nullptr;
            if (other == focused || !text || other->isHidden()) continue;
            // Of a neighbour that reaches under the control, the part beside it.
            const QRegion beside = QRegion(other->geometry()) - QRegion(focused->geometry());
            EXPECT_TRUE((beside & QRegion(ring->geometry())).isEmpty())
                << where << " covers " << other->objectName().toStdString();
        }

        // The same control without the focus shows none.
        QWidget* next = focused->nextInFocusChain();
        while (next != focused && (next->focusPolicy() == Qt::NoFocus || !next->isVisible())) {
            next = next->nextInFocusChain();
        }
        if (next == focused) return;  // the only control that takes the focus
        next->setFocus();
        ring->Follow(next);
        const QImage withoutFocus = screen.grab().toImage();
        EXPECT_EQ(RingPixels(withoutFocus, control, scale), 0) << where;
    });
}

}  // namespace
}  // namespace minaton
