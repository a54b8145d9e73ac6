#include "common/store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string_view>
#include <vector>

#include "common/numbers.h"
#include "common/shift_jis.h"

namespace minaton {

namespace {

const char* KindText(StoreFailure::Kind kind) {
    switch (kind) {
        case StoreFailure::Kind::Missing:
            return "file not found";
        case StoreFailure::Kind::Unreadable:
            return "cannot be read";
        case StoreFailure::Kind::NotAFile:
            return "not a regular file";
        case StoreFailure::Kind::TooLarge:
            return "too large";
        case StoreFailure::Kind::Truncated:
            return "ends too early";
        case StoreFailure::Kind::BadNumber:
            return "number out of range";
        case StoreFailure::Kind::BadEncoding:
            return "not valid Shift-JIS";
        case StoreFailure::Kind::Unwritable:
            return "cannot be written";
    }
    return "failure";
}

constexpr CartFamily kFamily1{
    1,
    {"kudamono.txt", "yasai.txt", "oniku.txt", "osakana.txt", "okashi.txt", "nomimono.txt",
     "syokuzi.txt", "dezato.txt", "cake.txt"},
    "yosan.txt"};
constexpr CartFamily kFamily2{
    2,
    {"kudamono2.txt", "yasai2.txt", "oniku2.txt", "osakana2.txt", "okashi2.txt", "nomimono2.txt",
     "syokuzi2.txt", "dezato2.txt", "cake2.txt"},
    "yosan2.txt"};

std::string ErrnoText() { return std::strerror(errno); }

// Opens a state file for reading, refusing anything but a regular file of a sane size before a
// single byte is read: a pipe would block the program for good, a device would never end.
int OpenStateFile(const std::string& fileName) {
    using Kind = StoreFailure::Kind;
    // Without O_NONBLOCK, opening a pipe waits for a writer that never comes.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        throw StoreFailure(errno == ENOENT ? Kind::Missing : Kind::Unreadable, fileName,
                           ErrnoText());
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const std::string detail = ErrnoText();
        ::close(fd);
        throw StoreFailure(Kind::Unreadable, fileName, detail);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        throw StoreFailure(Kind::NotAFile, fileName);
    }
    if (info.st_size > kMaxStateFileBytes) {
        ::close(fd);
        throw StoreFailure(Kind::TooLarge, fileName, std::to_string(info.st_size) + " bytes");
    }
    return fd;
}

// Reads the first `lineCount` lines (CR LF or a lone LF ends a line; an unended last line
// counts); lines after them are never read, nor anything past the size bound.
std::vector<std::string> ReadLines(const std::string& fileName, std::size_t lineCount) {
    const int fd = OpenStateFile(fileName);
    long total = 0;
    std::vector<std::string> lines;
    std::string current;
    bool atEnd = false;
    char buffer[4096];
    while (lines.size() < lineCount && !atEnd) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            const std::string detail = ErrnoText();
            ::close(fd);
            throw StoreFailure(StoreFailure::Kind::Unreadable, fileName, detail);
        }
        atEnd = got == 0;
        total += got;
        if (total > kMaxStateFileBytes) {  // it grew while being read
            ::close(fd);
            throw StoreFailure(StoreFailure::Kind::TooLarge, fileName);
        }
        for (ssize_t i = 0; i < got && lines.size() < lineCount; ++i) {
            if (buffer[i] == '\n') {
                if (!current.empty() && current.back() == '\r') current.pop_back();
                lines.push_back(std::move(current));
                current.clear();
            } else {
                current.push_back(buffer[i]);
            }
        }
    }
    ::close(fd);
    if (lines.size() < lineCount && !current.empty()) {
        if (current.back() == '\r') current.pop_back();
        lines.push_back(std::move(current));
    }
    if (lines.size() < lineCount) throw StoreFailure(StoreFailure::Kind::Truncated, fileName);
    return lines;
}

// The value of one record: a quoted text up to its closing quote, or else everything up to
// the first comma with trailing blanks dropped. Leading blanks are skipped either way.
std::string_view RecordValue(std::string_view line) {
    std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) return {};
    if (line[start] == '"') {
        const std::size_t close = line.find('"', start + 1);
        return line.substr(start + 1, close == std::string_view::npos ? std::string_view::npos
                                                                      : close - start - 1);
    }
    std::string_view value = line.substr(start, line.find(',', start) - start);
    const std::size_t last = value.find_last_not_of(" \t");
    return value.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

std::string TextRecord(const std::string& fileName, std::string_view line) {
    auto text = Cp932ToUtf8(RecordValue(line));
    if (!text) throw StoreFailure(StoreFailure::Kind::BadEncoding, fileName);
    return std::move(*text);
}

std::int32_t NumberRecord(const std::string& fileName, std::string_view line) {
    const std::string text = TextRecord(fileName, line);
    try {
        return RoundToLong(LeadingNumber(text));
    } catch (const ArithmeticOverflow&) {
        throw StoreFailure(StoreFailure::Kind::BadNumber, fileName, text);
    }
}

void AppendTextRecord(std::string& bytes, const std::string& text) {
    bytes += '"';
    bytes += Utf8ToCp932(text);
    bytes += "\"\r\n";
}

void AppendNumberRecord(std::string& bytes, std::int32_t number) {
    bytes += PlainNumberText(number);
    bytes += "\r\n";
}

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Whether the write permission that applies to this program is missing from the file's mode.
// Judged by the mode alone, so it holds for every owner, and for root too.
bool ReadOnly(const struct stat& file) {
    if (file.st_uid == ::geteuid()) return (file.st_mode & S_IWUSR) == 0;
    bool inGroup = file.st_gid == ::getegid();
    if (!inGroup) {
        const int count = ::getgroups(0, nullptr);
        std::vector<gid_t> groups(count > 0 ? static_cast<std::size_t>(count) : 0);
        if (count > 0 && ::getgroups(count, groups.data()) == count) {
            for (gid_t group : groups) inGroup = inGroup || group == file.st_gid;
        }
    }
    return (file.st_mode & (inGroup ? S_IWGRP : S_IWOTH)) == 0;
}

// The folder part of a file name, "." for a bare name.
std::string FolderOf(const std::string& fileName) {
    const std::size_t slash = fileName.rfind('/');
    return slash == std::string::npos ? "." : fileName.substr(0, slash);
}

// Makes the rename itself survive a power cut.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

// Replaces the file whole: the bytes go to a temporary file beside it, which is then renamed
// over it, so a reader in any program sees either the old file or the new one, never a part.
void ReplaceFile(const std::string& fileName, const std::string& bytes, FileAccess access) {
    using Kind = StoreFailure::Kind;
    // The name itself is judged: a link is replaced, never followed.
    struct stat old {};
    const bool exists = ::lstat(fileName.c_str(), &old) == 0;
    const bool link = exists && S_ISLNK(old.st_mode);
    if (exists && S_ISDIR(old.st_mode))
        throw StoreFailure(Kind::Unwritable, fileName, "is a folder");
    // A read-only file stays a failure, as it was before writes went through a rename.
    if (exists && !link && ReadOnly(old))
        throw StoreFailure(Kind::Unwritable, fileName, "read-only");

    const std::string folder = FolderOf(fileName);
    const std::size_t slash = fileName.rfind('/');
    const std::string base = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    std::string temporary = folder + "/." + base + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) throw StoreFailure(Kind::Unwritable, fileName, ErrnoText());

    auto fail = [&](std::string detail) {
        ::close(fd);
        ::unlink(temporary.c_str());
        throw StoreFailure(Kind::Unwritable, fileName, std::move(detail));
    };
    // A state file keeps the read and write bits of the file it replaces; it is never made
    // executable, setuid or setgid.
    const mode_t mode = access == FileAccess::kOwnerOnly ? 0600
                        : exists && !link                ? (old.st_mode & 0666)
                                                         : NewFileMode();
    if (::fchmod(fd, mode) != 0) fail(ErrnoText());
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) fail(ErrnoText());
        written += static_cast<std::size_t>(n);
    }
    if (::fdatasync(fd) != 0) fail(ErrnoText());
    if (::close(fd) != 0) {
        const std::string detail = ErrnoText();
        ::unlink(temporary.c_str());
        throw StoreFailure(Kind::Unwritable, fileName, detail);
    }
    if (::rename(temporary.c_str(), fileName.c_str()) != 0) {
        const std::string detail = ErrnoText();
        ::unlink(temporary.c_str());
        throw StoreFailure(Kind::Unwritable, fileName, detail);
    }
    SyncFolder(folder);
}

namespace {

// Whether `name` is a temporary of a write to `stateFile`: "." + the file's name + "." + six
// characters.
bool IsTemporaryOf(std::string_view name, std::string_view stateFile) {
    return name.size() == stateFile.size() + 8 && name[0] == '.' &&
           name.substr(1, stateFile.size()) == stateFile && name[stateFile.size() + 1] == '.';
}

bool IsOurTemporary(std::string_view name) {
    for (int family : {1, 2}) {
        const CartFamily& files = CartFamily::Family(family);
        if (IsTemporaryOf(name, files.budgetFile)) return true;
        for (const char* cartFile : files.cartFiles) {
            if (IsTemporaryOf(name, cartFile)) return true;
        }
    }
    return false;
}

}  // namespace

StoreFailure::StoreFailure(Kind kind, std::string fileName, std::string detail)
    : std::runtime_error(fileName + ": " + KindText(kind) +
                         (detail.empty() ? "" : " (" + detail + ")")),
      kind_(kind),
      fileName_(std::move(fileName)),
      detail_(std::move(detail)) {}

const CartFamily& CartFamily::Family(int number) { return number == 2 ? kFamily2 : kFamily1; }

bool CartFamily::Owns(const std::string& cartFile) const {
    for (const char* name : cartFiles) {
        if (cartFile == name) return true;
    }
    return false;
}

CartFile ReadCartFile(const std::string& fileName) {
    const std::vector<std::string> lines = ReadLines(fileName, kQuantityBoxes + 1);
    CartFile cart;
    for (int i = 0; i < kQuantityBoxes; ++i) cart.quantityTexts[i] = TextRecord(fileName, lines[i]);
    cart.subtotal = NumberRecord(fileName, lines[kQuantityBoxes]);
    return cart;
}

void WriteCartFile(const std::string& fileName, const CartFile& cart) {
    std::string bytes;
    for (const std::string& text : cart.quantityTexts) AppendTextRecord(bytes, text);
    AppendNumberRecord(bytes, cart.subtotal);
    ReplaceFile(fileName, bytes);
}

void ResetCartFile(const std::string& fileName) { WriteCartFile(fileName, CartFile{}); }

BudgetFile ReadBudgetFile(const std::string& fileName) {
    const std::vector<std::string> lines = ReadLines(fileName, 1);
    return BudgetFile{NumberRecord(fileName, lines[0])};
}

void WriteBudgetFile(const std::string& fileName, const BudgetFile& budget) {
    std::string bytes;
    AppendNumberRecord(bytes, budget.budget);
    ReplaceFile(fileName, bytes);
}

bool IsPlainFileOrAbsent(const std::string& fileName) {
    struct stat info {};
    if (::lstat(fileName.c_str(), &info) != 0) return errno == ENOENT;
    return S_ISREG(info.st_mode);
}

void RemoveStaleTemporaries(int minimumAgeSeconds) {
    DIR* folder = ::opendir(".");
    if (folder == nullptr) return;
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(folder)) {
        if (!IsOurTemporary(entry->d_name)) continue;
        struct stat info {};
        if (::lstat(entry->d_name, &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (now - info.st_mtime < minimumAgeSeconds) continue;
        ::unlink(entry->d_name);
    }
    ::closedir(folder);
}

}  // namespace minaton
