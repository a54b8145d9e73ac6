// The program icon for windows: every program sets it, the teacher's too, which shows none of
// the shop's pictures.
#pragma once

#include <QIcon>

namespace minaton {

// From 16 to 64 pixels.
QIcon ProgramIcon();

}  // namespace minaton
