#include "platform/focus_ring.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <algorithm>

namespace minaton {

namespace {

// A label or button whose words the ring must leave readable.
bool IsText(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) return !label->text().isEmpty();
    return qobject_cast<const QAbstractButton*>(widget) != nullptr;
}

}  // namespace

FocusRing::FocusRing(QWidget* area) : QWidget(area) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { Follow(now); });
}

QRect FocusRing::RingAround(const QWidget* control) const {
    // Out from the control on each side as far as the ring's width and gap, but never over a
    // neighbour's text (a unit label right beside its box): there the ring comes inside the
    // control's edge instead.
    const int margin = kGap + kWidth;
    const QRect own = control->geometry();
    int left = margin, top = margin, right = margin, bottom = margin;
    for (QWidget* other : parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (other == control || other == this || other->isHidden() ||
            (other->focusPolicy() == Qt::NoFocus && !IsText(other))) {
            continue;
        }
        // A neighbour is on the side its middle lies on; it may reach under the control's
        // edge (a unit label drawn from just inside its box), which leaves less than no room.
        const QRect near = other->geometry();
        const QPoint middle = near.center();
        const bool besideRows = near.top() <= own.bottom() && near.bottom() >= own.top();
        const bool besideColumns = near.left() <= own.right() && near.right() >= own.left();
        if (besideRows && middle.x() > own.right()) {
            right = std::min(right, near.left() - own.right() - 1);
        }
        if (besideRows && middle.x() < own.left()) {
            left = std::min(left, own.left() - near.right() - 1);
        }
        if (besideColumns && middle.y() > own.bottom()) {
            bottom = std::min(bottom, near.top() - own.bottom() - 1);
        }
        if (besideColumns && middle.y() < own.top()) {
            top = std::min(top, own.top() - near.bottom() - 1);
        }
    }
    // Inside the edge, the ring's whole width still shows.
    const auto side = [](int room) { return room >= kWidth ? room : room - kWidth; };
    return own.adjusted(-side(left), -side(top), side(right), side(bottom));
}

void FocusRing::Follow(QWidget* control) {
    if (control == nullptr || control->parentWidget() != parentWidget() || control == this) {
        // Focus in another window leaves this one's ring where it was.
        if (control != nullptr && control->window() == window()) hide();
        return;
    }
    control_ = control;
    setGeometry(RingAround(control));
    raise();
    show();
    update();
}

void FocusRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(kColor, kWidth);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const qreal inset = kWidth / 2.0;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), kWidth, kWidth);
}

}  // namespace minaton
