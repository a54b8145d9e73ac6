// What every program shows alike: the decorative pictures, the icon, the cashier and the
// school's name.
#pragma once

#include <QIcon>
#include <QString>

namespace minaton {

extern const QString kCrestPicture;   // 42 × 41
extern const QString kEmblemPicture;  // 83 × 80
extern const QString kMascotPicture;  // 89 × 78
extern const QString kCrestName;
extern const QString kEmblemName;
extern const QString kMascotName;

// The school that uses the set, on the launcher's title screen and at every register.
extern const QString kSchoolName;

extern const QString kCashierPicture;  // 243 × 207

// The program icon for windows, from 16 to 64 pixels.
QIcon ProgramIcon();

}  // namespace minaton
