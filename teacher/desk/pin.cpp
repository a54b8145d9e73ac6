/*
 * Hashes and checks the teacher's PIN with libcrypt's yescrypt, and keeps the count of wrong tries
 * in a state file that every copy of the program shares. HashPin draws a fresh salt at cost
 * kPinCost. PinMatches hashes again with the stored hash as the setting and compares the whole
 * result. NoteWrongPin and NoteRightPin read and rewrite the state, and PinWaitLeftMs turns that
 * state into the time left before the next try.
 */
#include "teacher/desk/pin.h"

#include <crypt.h>

#include <QByteArray>
#include <QDateTime>
#include <algorithm>
#include <cstring>
#include <memory>

namespace minaton {

namespace {

// libcrypt's "$y$": yescrypt.
constexpr char kYescrypt[] = "$y$";

QString Crypt(const QByteArray& pin, const char* setting) {
    // crypt_r works in a crypt_data that the caller owns. It is kept on the heap and zeroed first,
    // because crypt_r expects a zeroed one on its first use.
    auto data = std::make_unique<crypt_data>();
    std::memset(data.get(), 0, sizeof(crypt_data));
    const char* hash = crypt_r(pin.constData(), setting, data.get());
    // On failure libcrypt gives NULL or a string starting with "*".
    if (hash == nullptr || hash[0] == '*') return {};
    return QString::fromLatin1(hash);
}

}  // namespace

QString HashPin(const QString& pin) {
    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    // With no random bytes given, libcrypt gathers its own for the salt; nothing comes back when
    // it cannot.
    if (crypt_gensalt_rn(kYescrypt, kPinCost, nullptr, 0, setting, sizeof setting) == nullptr)
        return {};
    return Crypt(pin.toUtf8(), setting);
}

bool PinMatches(const QString& pin, const QString& hash) {
    if (!hash.startsWith(QLatin1String(kYescrypt))) return false;
    // The stored hash serves as the setting, so its own salt and cost are reused, and a right PIN
    // gives back the same string.
    const QString again = Crypt(pin.toUtf8(), hash.toLatin1().constData());
    // Unequal lengths are refused here, so the loop never reads past either array.
    if (again.isEmpty() || again.size() != hash.size()) return false;
    // Compared in full, whatever the first difference.
    unsigned char difference = 0;
    const QByteArray a = again.toLatin1();
    const QByteArray b = hash.toLatin1();
    for (qsizetype i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

std::chrono::seconds WaitAfterWrongTries(int wrongTries) {
    // Example: one try waits 1 s and three wait 4 s; seven would be 64 s and are held to 60.
    if (wrongTries <= 0) return std::chrono::seconds{0};
    // Doubling stops well before the shift could overflow.
    if (wrongTries > 7) return kLongestPinWait;
    return std::min(std::chrono::seconds{1 << (wrongTries - 1)}, kLongestPinWait);
}

qint64 PinWaitLeftMs(const PinState& state, qint64 nowMs) {
    const qint64 wait =
        std::chrono::duration_cast<std::chrono::milliseconds>(WaitAfterWrongTries(state.wrongTries))
            .count();
    // A clock set back counts as no time passed: after three tries (4000 ms) with 1500 ms since,
    // 2500 ms are left.
    const qint64 since = std::max<qint64>(0, nowMs - state.lastWrongTry);
    return since < wait ? wait - since : 0;
}

int NoteWrongPin(const QString& stateFile, int seen) {
    PinState state = LoadPinState(stateFile);
    // Another copy of the program may have counted meanwhile.
    state.wrongTries = std::max(seen, state.wrongTries) + 1;
    state.lastWrongTry = QDateTime::currentMSecsSinceEpoch();
    SavePinState(state, stateFile);
    return state.wrongTries;
}

void NoteRightPin(const QString& stateFile) {
    const PinState state = LoadPinState(stateFile);
    // Writes only when there is a count to clear, keeping pinWasSet and zeroing the rest.
    if (state.wrongTries > 0) SavePinState({state.pinWasSet, 0, 0}, stateFile);
}

}  // namespace minaton
