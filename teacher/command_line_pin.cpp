#include "teacher/command_line_pin.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

#include "teacher/desk/pin.h"

namespace minaton {

namespace {

// A PIN file holds one PIN; anything longer is no PIN file.
constexpr int kLongestPinFile = 4096;

// The line without its line end.
QString OneLine(QByteArray bytes) {
    while (bytes.endsWith('\n') || bytes.endsWith('\r')) bytes.chop(1);
    return QString::fromUtf8(bytes);
}

// The PIN in `path`, or why it may not be taken from there.
QString ReadPinFile(const QString& path, QString* pin) {
    const QByteArray name = QFile::encodeName(path);
    // Not through a link, and never stopping at a pipe: what is judged is what is read.
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return errno == ELOOP
                   ? QStringLiteral("暗証番号のファイル %1 はリンクなので、読みません。").arg(path)
                   : QStringLiteral("暗証番号のファイル %1 を開けません。").arg(path);
    }
    struct stat file {};
    QString why;
    if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode)) {
        why =
            QStringLiteral("暗証番号のファイル %1 は、ふつうのファイルではありません。").arg(path);
    } else if (file.st_uid != ::geteuid()) {
        why = QStringLiteral("暗証番号のファイル %1 は、このユーザーのファイルではありません。")
                  .arg(path);
    } else if ((file.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        why = QStringLiteral(
                  "暗証番号のファイル %1 は、ほかの人も読めるので使いません"
                  "（chmod 600 %1 にしてください）。")
                  .arg(path);
    } else if (file.st_size > kLongestPinFile) {
        why = QStringLiteral("暗証番号のファイル %1 は、暗証番号には長すぎます。").arg(path);
    } else {
        QByteArray bytes(kLongestPinFile + 1, '\0');
        const ssize_t got = ::read(fd, bytes.data(), std::size_t(bytes.size()));
        if (got < 0 || got > kLongestPinFile) {
            why = QStringLiteral("暗証番号のファイル %1 を読めません。").arg(path);
        } else {
            bytes.resize(got);
            *pin = OneLine(bytes);
        }
    }
    ::close(fd);
    return why;
}

// The terminal as it was before the echo was turned off.
termios terminalBefore;

// Ctrl+C or a signal while the PIN is typed: the terminal gets its echo back, then the program
// ends as the signal would have ended it.
void RestoreTerminalAndEnd(int signal) {
    ::tcsetattr(STDIN_FILENO, TCSANOW, &terminalBefore);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// The PIN typed at the terminal, the echo off meanwhile; nothing when there is no terminal.
bool ReadPinFromTerminal(QString* pin) {
    if (!::isatty(STDIN_FILENO)) return false;
    if (::tcgetattr(STDIN_FILENO, &terminalBefore) != 0) return false;
    termios quiet = terminalBefore;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    quiet.c_lflag |= ECHONL;
    std::cerr << "先生の暗証番号: " << std::flush;
    const int endings[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
    for (int ending : endings) std::signal(ending, RestoreTerminalAndEnd);
    if (::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) != 0) return false;
    std::string line;
    const bool read = static_cast<bool>(std::getline(std::cin, line));
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &terminalBefore);
    for (int ending : endings) std::signal(ending, SIG_DFL);
    if (read) *pin = OneLine(QByteArray::fromStdString(line));
    return read;
}

}  // namespace

QString RefusalBeforePin(const ClassSettings& settings, const QString& pinFile) {
    // The first start chooses a PIN in the window; till then there is none to ask for.
    if (settings.pinHash.isEmpty()) return {};
    const QString stateFile = settings.files.PinStateFile();
    const PinState state = LoadPinState(stateFile);
    if (const qint64 left = PinWaitLeftMs(state, QDateTime::currentMSecsSinceEpoch())) {
        return QStringLiteral("暗証番号のまちがいが続きました。あと %1 秒待ってください。")
            .arg((left + 999) / 1000);
    }
    QString pin;
    if (!pinFile.isEmpty()) {
        if (const QString why = ReadPinFile(pinFile, &pin); !why.isEmpty()) return why;
    } else if (!ReadPinFromTerminal(&pin)) {
        return QStringLiteral(
            "先生の暗証番号が決まっているので、暗証番号が要ります。端末で実行して入れるか、"
            "--pin-file ファイル で暗証番号のファイルを渡してください。");
    }
    if (!PinMatches(pin, settings.pinHash)) {
        NoteWrongPin(stateFile, state.wrongTries);
        return QStringLiteral("暗証番号がちがいます。何もしていません。");
    }
    NoteRightPin(stateFile);
    return {};
}

}  // namespace minaton
