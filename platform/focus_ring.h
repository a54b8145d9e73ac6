#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

namespace minaton {

// A clear ring around the control that has the keyboard focus, from the moment a screen opens:
// the style draws its own thin mark only once the pupil has pressed Tab, and never on pictures.
class FocusRing : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 3;
    static constexpr int kGap = 1;
    static inline const QColor kColor{10, 79, 184};  // 6:1 and more against the light window

    // Follows the focus among the controls on `area`.
    explicit FocusRing(QWidget* area);

    // Moves to the control, or hides when it is none of the area's.
    void Follow(QWidget* control);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect RingAround(const QWidget* control) const;

    QPointer<QWidget> control_;
};

}  // namespace minaton
