// The school that uses the set, until the teacher's settings name another: on the launcher's
// title screen and at every register. A header of its own, so that the record, which falls back
// on it, carries none of the pictures.
#pragma once

#include <QString>

namespace minaton {

inline const QString kSchoolName = QStringLiteral("みなと特別支援学校");

}  // namespace minaton
