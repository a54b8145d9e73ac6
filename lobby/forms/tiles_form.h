#pragma once

#include <QString>
#include <vector>

#include "platform/form.h"
#include "record/class_list/class_list.h"

namespace minaton {

namespace tiles_controls {
inline const QString kQuestion = QStringLiteral("Label1");
inline const QString kQuestionText = QStringLiteral("だれが かいものを しますか？");
}  // namespace tiles_controls

// A tile's size: a mark a pupil knows at a glance, their name and its reading under it.
inline constexpr int kTileWidthTwips = 2160;   // 144 px
inline constexpr int kTileHeightTwips = 2250;  // 150 px

// Where the pupils of the class choose who is shopping: the question, and room for a tile for
// each in rows, which the screen makes.
FormTable TilesForm(const std::vector<ClassPupil>& pupils);
// How many tiles a row holds, and where the tile of the pupil at `index` of `count` sits.
int TileColumns(std::size_t count);
TwipsRect TilePlace(std::size_t index, std::size_t count);

}  // namespace minaton
