#include "platform/fonts.h"

#include <QFontDatabase>
#include <QStringList>
#include <cmath>

namespace minaton {

const QStringList& ScreenFontFamilies() {
    static const QStringList families{QStringLiteral("ＭＳ Ｐゴシック"),
                                      QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic")};
    return families;
}

namespace {

// The first family of the list that is installed, found once: asking the font matcher for
// missing families on every label costs more than building the whole screen.
const QString& InstalledFamily() {
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const QString& name : ScreenFontFamilies()) {
            if (installed.contains(name)) return name;
        }
        return ScreenFontFamilies().last();
    }();
    return family;
}

}  // namespace

QFont ScreenFont(double points, bool bold) {
    QFont font(InstalledFamily());
    font.setPixelSize(static_cast<int>(std::lround(points * 96.0 / 72.0)));
    font.setBold(bold);
    return font;
}

}  // namespace minaton
