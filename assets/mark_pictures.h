// The pictures of the pupils' marks (record/class_list.h), built into the programs that show them.
#pragma once

#include <QString>

namespace minaton {

// The resource of the mark with `key` ("dog"): 192 pixels square, shown at 96 and smaller.
QString MarkPicture(const QString& key);

}  // namespace minaton
