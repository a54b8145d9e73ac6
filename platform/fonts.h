#pragma once

#include <QFont>

namespace minaton {

// The screens' font, "ＭＳ Ｐゴシック" where it exists and its metric twin elsewhere.
// Sizes are in points at 96 dots per inch, like the twips of the layout.
QFont ScreenFont(double points, bool bold = false);

}  // namespace minaton
