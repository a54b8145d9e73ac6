// The controls the screens are made of that behave differently from Qt's own.
#pragma once

#include <QColor>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QString>

namespace minaton {

// Enter presses `button` at once, as a click does: the next screen is there within the frame,
// not after a pressed look of a tenth of a second. A held Enter presses it once, so it cannot
// run on through the screens that follow. True when the key was Enter.
bool PressOnEnter(QAbstractButton& button, QKeyEvent* event);

// A push button that Enter presses as well as Space, and never a default button.
class ScreenButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// A single-line box that takes any text its file can hold, up to kMaxTypedCharacters: line
// breaks and characters the file's code page lacks are left out as they are typed or pasted,
// so whatever the box shows is what is stored.
class TypingBox : public QLineEdit {
    Q_OBJECT
public:
    explicit TypingBox(QWidget* parent);
    // Disabled boxes show the button-face colour, enabled ones white, and keep their text.
    void SetInputEnabled(bool enabled);

private:
    QString lockedText_;  // what a disabled box holds
};

void SetTextColor(QWidget* widget, const QColor& color);

// A picture of the program's resources, in the sharpest form the screen can show, stretched to
// `shownSize` (in logical pixels) or at its natural size when that is invalid.
QPixmap LoadPicture(const QString& resource, QSize shownSize = {});

}  // namespace minaton
