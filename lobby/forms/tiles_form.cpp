#include "lobby/forms/tiles_form.h"

#include <algorithm>
#include <cmath>

namespace minaton {

namespace {

constexpr int kGapTwips = 240;  // room for the focus ring between tiles
constexpr int kMarginTwips = 360;
constexpr int kQuestionTwips = 720;
// Centred where the title screen is.
constexpr int kCentreX = 6165 + 7455 / 2;
constexpr int kCentreY = 3390 + 4125 / 2;

// Wider than tall, as screens are: a class of 9 in 3 rows of 4 at most.
}  // namespace

int TileColumns(std::size_t pupils) {
    const int wanted = static_cast<int>(std::ceil(std::sqrt(1.5 * static_cast<double>(pupils))));
    return std::clamp(wanted, 1, 8);
}

namespace {

int FormWidth(int columns) {
    return std::max(7455, 2 * kMarginTwips + columns * kTileWidthTwips + (columns - 1) * kGapTwips);
}

}  // namespace

FormTable TilesForm(const std::vector<ClassPupil>& pupils) {
    using namespace tiles_controls;
    const int columns = TileColumns(pupils.size());
    const int rows = static_cast<int>((pupils.size() + columns - 1) / columns);
    const int width = FormWidth(columns);
    const int height = kMarginTwips + kQuestionTwips + kGapTwips +
                       std::max(rows, 1) * (kTileHeightTwips + kGapTwips) + kMarginTwips;
    FormTable form{
        .name = QStringLiteral("Form3"),
        .caption = QStringLiteral("「ミナトン」 for Windows"),
        .clientArea = {std::max(0, kCentreX - width / 2), std::max(0, kCentreY - height / 2), width,
                       height},
        .controls = {Label(kQuestion,
                           {kMarginTwips, kMarginTwips, width - 2 * kMarginTwips, kQuestionTwips},
                           // Shown as the screen opens: a screen reader speaks it then.
                           QString(), {.points = 18, .bold = true, .alignment = Qt::AlignHCenter})},
    };
    return form;
}

TwipsRect TilePlace(std::size_t index, std::size_t count) {
    const int columns = TileColumns(count);
    const int width = FormWidth(columns);
    // The rows are centred under the question.
    const int rowWidth = columns * kTileWidthTwips + (columns - 1) * kGapTwips;
    const int column = static_cast<int>(index) % columns;
    const int row = static_cast<int>(index) / columns;
    return {(width - rowWidth) / 2 + column * (kTileWidthTwips + kGapTwips),
            kMarginTwips + kQuestionTwips + kGapTwips + row * (kTileHeightTwips + kGapTwips),
            kTileWidthTwips, kTileHeightTwips};
}

}  // namespace minaton
