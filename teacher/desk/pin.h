// The teacher's PIN, kept only as a salted slow hash of the system's libcrypt (yescrypt).
#pragma once

#include <QString>
#include <chrono>

#include "record/settings/class_settings.h"

namespace minaton {

// A new PIN is at least this long: a short one is guessed at the keyboard in a break, and its
// hash, which every account can read, is tried through offline in minutes.
inline constexpr int kShortestPin = 6;

// yescrypt's cost for a new hash: 128 MiB and about 0.2 s a check on the 2-core school
// machine (the default, 5, took 13 ms; 9 passed half a second under load).
inline constexpr unsigned long kPinCost = 8;

// The longest wait after wrong tries.
inline constexpr std::chrono::seconds kLongestPinWait{60};

// A new hash with a fresh salt; empty when libcrypt could not make one.
QString HashPin(const QString& pin);

// Whether `pin` is the one `hash` was made from. Slow on purpose: never on a window's thread.
bool PinMatches(const QString& pin, const QString& hash);

// How long the PIN box stays closed after `wrongTries` wrong tries in a row: 1 s after the first,
// twice as long after each further one, at most kLongestPinWait.
std::chrono::seconds WaitAfterWrongTries(int wrongTries);

// The wrong tries kept in the PIN's state file, counted alike by the PIN box and the command
// line, so that neither is a way round the other's wait.
// How long before the next try, `nowMs` milliseconds after the epoch; zero when it may be now. A
// clock set back does not shorten it.
qint64 PinWaitLeftMs(const PinState& state, qint64 nowMs);
// Counts one more wrong try after the `seen` ones this program knows of; the tries counted now.
int NoteWrongPin(const QString& stateFile, int seen);
// A right PIN: the count starts afresh.
void NoteRightPin(const QString& stateFile);

}  // namespace minaton
