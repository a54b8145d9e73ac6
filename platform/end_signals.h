// The desktop or a terminal asking a program to end (SIGTERM at logout or shutdown, SIGINT,
// SIGHUP): the program takes its last step on its own thread and ends by the signal, promptly.
#pragma once

#include <functional>

namespace minaton {

// Installs the handlers; call once the application exists.
void EndOnSignals();

// What the program still does when a signal ends it (a second at most).
void BeforeSignalExit(std::function<void()> step);

}  // namespace minaton
