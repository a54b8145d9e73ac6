// What every shop and the launcher show alike: the decorative pictures, the cashier and the
// school's name.
#pragma once

#include <QString>

#include "assets/school_name.h"

namespace minaton {

extern const QString kCrestPicture;   // 42 × 41
extern const QString kEmblemPicture;  // 83 × 80
extern const QString kMascotPicture;  // 89 × 78
extern const QString kCrestName;
extern const QString kEmblemName;
extern const QString kMascotName;

extern const QString kCashierPicture;  // 243 × 207

}  // namespace minaton
