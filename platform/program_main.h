#pragma once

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

}  // namespace minaton
