// A learning record that cannot be read or written: the file, the database or the server.
#pragma once

#include <stdexcept>

namespace minaton {

class RecordFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace minaton
