/*
 * Picks the per-user data folder from an Environment value, which ThisEnvironment fills from the
 * process's variables and its password entry.
 */
#include "starter/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace minaton {

namespace {

bool Absolute(const std::optional<std::string>& path) {
    return path && !path->empty() && path->front() == '/';
}

std::optional<std::string> Variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

}  // namespace

std::string DataFolder(const Environment& environment) {
    if (Absolute(environment.xdgDataHome)) return *environment.xdgDataHome + "/minaton";
    // An unset HOME must not turn into "/.local/share".
    for (const auto& home : {environment.home, environment.accountHome}) {
        // HOME is tried before the password-database folder. For example, with HOME unset and that
        // folder at /srv/u, the result is /srv/u/.local/share/minaton.
        if (Absolute(home)) return *home + "/.local/share/minaton";
    }
    return {};
}

Environment ThisEnvironment() {
    Environment environment{Variable("XDG_DATA_HOME"), Variable("HOME"), std::nullopt};
    // pw_dir is copied into a std::string at once, before a later getpwuid call can reuse its
    // buffer.
    if (const passwd* account = ::getpwuid(::getuid()); account != nullptr && account->pw_dir) {
        environment.accountHome = account->pw_dir;
    }
    return environment;
}

}  // namespace minaton
