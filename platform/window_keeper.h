#pragma once

class QWidget;

namespace minaton {

// Keeps a pupil's window with the pupil whatever the window manager is asked through its keys,
// menus or the desktop: on every workspace, back from "show desktop", never rolled up, fully on
// the screen after a move, and above the launcher that started this program. Asks for no frame
// and for moving as the only function, so nothing offers to minimise or close it.
// Called as the window is shown, before it is mapped.
void KeepWithPupil(QWidget& window);

// The environment variable through which the launcher tells a program it starts its process
// id: that program's screens stay above the launcher's windows.
inline constexpr char kStayAboveVariable[] = "MINATON_STAY_ABOVE";

}  // namespace minaton
