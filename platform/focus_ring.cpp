#include "platform/focus_ring.h"

#include <QApplication>
#include <QPainter>

namespace minaton {

FocusRing::FocusRing(QWidget* area) : QWidget(area) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { Follow(now); });
}

void FocusRing::Follow(QWidget* control) {
    if (control == nullptr || control->parentWidget() != parentWidget() || control == this) {
        // Focus in another window leaves this one's ring where it was.
        if (control != nullptr && control->window() == window()) hide();
        return;
    }
    control_ = control;
    const int margin = kGap + kWidth;
    setGeometry(control->geometry().adjusted(-margin, -margin, margin, margin));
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
