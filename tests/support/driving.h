// What the screen tests do as a pupil: find a control by its name and press a button.
#pragma once

#include <QPushButton>
#include <QTest>
#include <stdexcept>

namespace minaton::testing {

inline QPushButton* ButtonOf(QWidget& screen, const QString& name) {
    auto* button = screen.findChild<QPushButton*>(name);
    if (button == nullptr) throw std::logic_error("no button " + name.toStdString());
    return button;
}

inline void ClickButton(QWidget& screen, const QString& name) {
    QTest::mouseClick(ButtonOf(screen, name), Qt::LeftButton);
}

}  // namespace minaton::testing
