// Where the starter keeps the user's carts, budgets and sounds.
#pragma once

#include <optional>
#include <string>

namespace minaton {

struct Environment {
    std::optional<std::string> xdgDataHome;  // $XDG_DATA_HOME
    std::optional<std::string> home;         // $HOME
    std::optional<std::string> accountHome;  // the home folder in the password database
};

// "$XDG_DATA_HOME/minaton", or "~/.local/share/minaton" where that is unset, empty or relative
// (the XDG rules ignore a relative one); empty when no home folder is known at all.
std::string DataFolder(const Environment& environment);

// The environment of this process.
Environment ThisEnvironment();

}  // namespace minaton
