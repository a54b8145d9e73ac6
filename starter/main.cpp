// The installed menu entry's command: starts the launcher in the user's own folder, where the
// carts, budgets and sounds live, and puts the sounds there on first use. Whatever keeps the
// launcher from starting is shown in the Japanese error box, never only on a terminal.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/sound_cue.h"
#include "platform/desktop_services.h"
#include "starter/data_folder.h"

namespace minaton {
namespace {

[[noreturn]] void Fail(int argc, char** argv, const std::string& logLine, const QString& message) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("minaton"));
    PrepareApplication(application);
    ShowFatalError(logLine, message + QStringLiteral("\n「ミナトン」を始められません。"));
}

std::string FolderOfThisProgram() {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return ".";
    const std::string program(path, static_cast<std::size_t>(length));
    return program.substr(0, program.rfind('/'));
}

// Like `mkdir -p`; false with errno set when a part cannot be made or is no folder.
bool MakeFolders(const std::string& path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
        struct stat info {};
        if (::stat(part.c_str(), &info) != 0) return false;
        if (!S_ISDIR(info.st_mode)) {
            errno = ENOTDIR;
            return false;
        }
        if (slash == std::string::npos) return true;
    }
}

bool CopyWhole(const std::string& source, const std::string& target) {
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    std::string temporary = target + ".XXXXXX";
    const int out = ::mkostemp(temporary.data(), O_CLOEXEC);
    bool copied = out >= 0 && ::fchmod(out, 0644) == 0;
    char buffer[65536];
    while (copied) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got == 0) break;
        copied = got > 0 && ::write(out, buffer, static_cast<std::size_t>(got)) == got;
    }
    ::close(in);
    if (out >= 0) copied = ::close(out) == 0 && copied;
    copied = copied && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!copied && out >= 0) ::unlink(temporary.c_str());
    return copied;
}

// A sound that is missing from the installation, or cannot be copied, means silence.
void PutSound(const std::string& installed, const std::string& target) {
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0) return;
    // A link that leads nowhere is replaced by the sound itself.
    if (::lstat(target.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) ::unlink(target.c_str());
    if (::stat(installed.c_str(), &info) != 0) return;
    if (!CopyWhole(installed, target)) {
        std::fprintf(stderr, "minaton: %s not copied (%s); it stays silent\n", target.c_str(),
                     std::strerror(errno));
    }
}

int Start(int argc, char** argv) {
    const std::string folder = DataFolder(ThisEnvironment());
    if (folder.empty()) {
        Fail(argc, argv, "no home folder is known",
             QStringLiteral("ホームフォルダが見つかりません。"));
    }
    if (!MakeFolders(folder)) {
        Fail(argc, argv, folder + ": " + std::strerror(errno),
             QStringLiteral("フォルダ「%1」を作れません。").arg(QString::fromStdString(folder)));
    }
    const std::string here = FolderOfThisProgram();
    for (const char* sound : kSoundFiles) {
        PutSound(here + "/../share/minaton/sounds/" + sound, folder + "/" + sound);
    }
    if (::chdir(folder.c_str()) != 0) {
        Fail(argc, argv, folder + ": " + std::strerror(errno),
             QStringLiteral("フォルダ「%1」を開けません。").arg(QString::fromStdString(folder)));
    }
    // The teacher's program reads the record kept in the same folder.
    const bool teacher = argc > 1 && std::strcmp(argv[1], "--teacher") == 0;
    const char* const name = teacher ? "teacher" : "lobby";
    const std::string program = here + "/" + name;
    char* const arguments[] = {const_cast<char*>(name), nullptr};
    ::execv(program.c_str(), arguments);
    Fail(argc, argv, program + ": " + std::strerror(errno),
         QStringLiteral("プログラム「%1」を起動できません。").arg(QString::fromLatin1(name)));
}

}  // namespace
}  // namespace minaton

int main(int argc, char** argv) { return minaton::Start(argc, argv); }
