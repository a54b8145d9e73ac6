/*
 * Makes push buttons at the shared tall height, setting an object name only when one is given.
 */
#include "teacher/tall_controls.h"

#include <QPushButton>

namespace minaton {

QPushButton* TallButton(const QString& text, const QString& name) {
    auto* button = new QPushButton(text);
    if (!name.isEmpty()) button->setObjectName(name);
    button->setMinimumHeight(kTallControl);
    return button;
}

}  // namespace minaton
