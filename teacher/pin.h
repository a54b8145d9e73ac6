// The teacher's PIN, kept only as a salted slow hash of the system's libcrypt (yescrypt).
#pragma once

#include <QString>

namespace minaton {

// A PIN is at least this long, so that it is not guessed at the keyboard in a break.
inline constexpr int kShortestPin = 4;

// A new hash with a fresh salt; empty when libcrypt could not make one.
QString HashPin(const QString& pin);

// Whether `pin` is the one `hash` was made from.
bool PinMatches(const QString& pin, const QString& hash);

}  // namespace minaton
