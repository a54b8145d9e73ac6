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

// Whether the text comes back unchanged from code page 932: every character has its own code
// there (no emoji, no zero-width or direction marks, no combining accents).
bool Cp932Holds(std::string_view utf8);

// The text as code page 932 gives it back: a character the code page writes in another form
// (the wave dash 〜 comes back as the full-width tilde ～) takes that form; empty when a
// character has no code there at all.
std::optional<std::string> Cp932Form(std::string_view utf8);

// Empty when the bytes are not valid code page 932.
std::optional<std::string> Cp932ToUtf8(std::string_view cp932);

}  // namespace minaton
