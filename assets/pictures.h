// The pictures every screen of every program shares, built into the programs.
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

// The program icon at every size drawn.
QIcon ProgramIcon();

}  // namespace minaton
