// The pictures of the pupils' marks (record/class_list/class_list.h), built into the programs
// that show them.
#pragma once

#include <QByteArray>
#include <QPixmap>
#include <QString>

namespace minaton {

// The resource of the mark with `key` ("dog"): 192 pixels square, shown at 96 and smaller.
QString MarkPicture(const QString& key);

// A pupil's picture: their photo (PNG or JPEG bytes) when there is one that reads, else their
// mark. `isPhoto` tells which.
QPixmap PupilPicture(const QByteArray& photo, const QString& mark, bool* isPhoto = nullptr);

}  // namespace minaton
