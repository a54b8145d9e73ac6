// The few kinds of control the screens are made of, created at their twips positions.
#pragma once

#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include "platform/twips.h"

namespace minaton {

inline const QColor kRed(255, 0, 0);
inline const QColor kBlue(0, 0, 255);

struct TextLook {
    double points = 9;
    bool bold = false;
    QColor color;  // invalid: the system's text colour
    Qt::Alignment alignment = Qt::AlignLeft;
    bool border = false;
    QColor background;  // invalid: the window's own
};

// A push button that Enter presses as well as Space, and never a default button.
class ScreenButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// A single-line box that takes any text but line breaks, which pasted text loses,
// so whatever stands in the box can be stored as one line of a file.
class TypingBox : public QLineEdit {
    Q_OBJECT
public:
    explicit TypingBox(QWidget* parent);
    // Disabled boxes show the button-face colour, enabled ones white.
    void SetInputEnabled(bool enabled);
};

QLabel* AddLabel(QWidget* parent, const QString& objectName, const TwipsRect& where,
                 const QString& text, const TextLook& look);
void SetTextColor(QWidget* widget, const QColor& color);

// A picture of the program's resources, in the sharpest form the screen can show, stretched to
// `shownSize` (in logical pixels) or at its natural size when that is invalid.
QPixmap LoadPicture(const QString& resource, QSize shownSize = {});

// A picture from the program's resources; stretched to its box or shown at natural size.
QLabel* AddPicture(QWidget* parent, const QString& objectName, const TwipsRect& where,
                   const QString& resource, bool stretched, const QString& accessibleName);

TypingBox* AddTypingBox(QWidget* parent, const QString& objectName, const TwipsRect& where,
                        double points, const QString& accessibleName);

ScreenButton* AddButton(QWidget* parent, const QString& objectName, const TwipsRect& where,
                        const QString& text, double points);

}  // namespace minaton
