// Conversion between the program's UTF-8 texts and the Shift-JIS (code page 932) bytes of the
// files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace minaton {

// Characters that code page 932 cannot hold become "?", as Windows programs write them;
// "?" is no number character, so what a quantity counts stays the same.
std::string Utf8ToCp932(std::string_view utf8);

// Empty when the bytes are not valid code page 932.
std::optional<std::string> Cp932ToUtf8(std::string_view cp932);

}  // namespace minaton
