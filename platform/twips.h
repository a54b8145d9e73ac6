// Layout units: positions are kept in twips and converted once to Qt's logical pixels.
#pragma once

#include <QRect>

namespace minaton {

// 15 twips make one pixel at 96 dots per inch; Qt's high-DPI scaling does the rest.
constexpr int TwipsToPixels(int twips) { return (twips + (twips >= 0 ? 7 : -7)) / 15; }

struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    QRect ToPixels() const {
        return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                     TwipsToPixels(height));
    }
    bool operator==(const TwipsRect&) const = default;
};

}  // namespace minaton
