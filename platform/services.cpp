/*
 * Runs one event handler and hands any std::exception escaping it to ReportFatal.
 */
#include "platform/services.h"

namespace minaton {

void RunHandler(PlatformServices& services, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& failure) {
        // Only std::exception and its subclasses are caught; other thrown types leave RunHandler.
        services.ReportFatal(failure);
    }
}

}  // namespace minaton
