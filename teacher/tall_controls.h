// The teacher's controls are tall enough to hit on a touch screen and to read at a distance.
#pragma once

#include <QString>

class QPushButton;

namespace minaton {

inline constexpr int kTallControl = 44;

// A push button of that height, with `name` for tests and scripts when one is given.
QPushButton* TallButton(const QString& text, const QString& name = {});

}  // namespace minaton
