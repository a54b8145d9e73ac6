// A learning record that cannot be read or written: the file, the database or the server.
#pragma once

#include <stdexcept>

namespace minaton {

class RecordFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A database refused a row for what it holds (a check, a reference or a right it lacks), not for
// being away or busy: writing it again will not help.
class RecordRefused : public RecordFailure {
public:
    using RecordFailure::RecordFailure;
};

}  // namespace minaton
