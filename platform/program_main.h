#pragma once

#include <functional>
#include <memory>

#include "platform/screen_flow.h"
#include "platform/services.h"

namespace minaton {

// The life of one program: the application, the real platform, the first screen, the event loop.
// `open` builds the program's screen flow and opens its first screen.
int RunProgram(int argc, char** argv, const char* name,
               const std::function<std::unique_ptr<ScreenFlow>(PlatformServices&)>& open);

}  // namespace minaton
