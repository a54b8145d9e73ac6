// What the screen tests do as a pupil: find a control by its name and press a button.
#pragma once

#include <QPushButton>
#include <QTest>

namespace minaton::testing {

inline QPushButton* ButtonOf(QWidget& screen, const char* name) {
    return screen.findChild<QPushButton*>(QString::fromLatin1(name));
}

inline void ClickButton(QWidget& screen, const char* name) {
    QTest::mouseClick(ButtonOf(screen, name), Qt::LeftButton);
}

}  // namespace minaton::testing
