#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "platform/form.h"
#include "platform/screen_flow.h"
#include "platform/services.h"

namespace minaton {

// The life of one program: the application, the real platform, the first screen, the event loop.
// `forms` are the program's screens, so that it starts at a scale where they all fit; `open`
// builds the program's screen flow and opens its first screen; `atEnd` runs once the event loop
// has ended, while the application still exists. SIGTERM, SIGINT and SIGHUP end the program
// promptly (see BeforeSignalExit).
int RunProgram(int argc, char** argv, const char* name,
               const std::function<std::vector<FormTable>()>& forms,
               const std::function<std::unique_ptr<ScreenFlow>(PlatformServices&)>& open,
               const std::function<void()>& atEnd = {});

// Runs `step` once, right after the program's first window is drawn (or two seconds on, when no
// window has been): work the first window does not need (a school server's driver, its
// connection) then takes nothing from it.
void AfterFirstDrawing(std::function<void()> step);

// Whatever the record or a school server does, a program is gone within two seconds of the
// pupil's last answer: its last steps share this time, counted from when it is made.
class EndingDeadline {
public:
    EndingDeadline();
    // What is left of the time, but at least `least`, so that each last step gets a moment.
    std::chrono::milliseconds Left(
        std::chrono::milliseconds least = std::chrono::milliseconds(200)) const;

private:
    std::chrono::steady_clock::time_point goneBy_;
};

// Ends the process at once, leaving the threads a server still holds where they are: every
// file was written whole before, and nothing is torn down under them.
[[noreturn]] void EndLeavingServerThreads();

}  // namespace minaton
