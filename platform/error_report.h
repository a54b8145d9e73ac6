#pragma once

#include <QString>
#include <exception>

namespace minaton {

// The Japanese sentence that tells a teacher what stopped the program, naming the file or value.
QString FailureMessage(const std::exception& failure);

}  // namespace minaton
