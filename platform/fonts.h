#pragma once

#include <QFont>
#include <QStringList>

namespace minaton {

// The families asked for, best first: "ＭＳ Ｐゴシック" where it exists, its metric twin elsewhere.
const QStringList& ScreenFontFamilies();

// The screens' font in the first installed family of that list. Sizes are in points at 96 dots
// per inch, like the twips of the layout.
QFont ScreenFont(double points, bool bold = false);

}  // namespace minaton
