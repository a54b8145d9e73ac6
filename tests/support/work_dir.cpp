/*
 * Moves the process into a fresh QTemporaryDir for a test's lifetime and maps file names to paths
 * inside it. All reads and writes go through Path, so they land in that folder whatever the
 * current directory is. The folder left behind is captured before the switch and restored by the
 * destructor.
 */
#include "tests/support/work_dir.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "common/store.h"

namespace minaton::testing {

// previous_ is set in the initializer list, before setCurrent runs. If the throw below fires, the
// destructor never runs, and the current directory is still the old one.
WorkDir::WorkDir() : previous_(QDir::currentPath()) {
    if (!dir_.isValid() || !QDir::setCurrent(dir_.path())) {
        throw std::runtime_error("cannot enter a temporary working directory");
    }
}

WorkDir::~WorkDir() { QDir::setCurrent(previous_); }

std::string WorkDir::Path(const std::string& fileName) const {
    return dir_.filePath(QString::fromStdString(fileName)).toStdString();
}

std::string WorkDir::Bytes(const std::string& fileName) const {
    std::ifstream in(Path(fileName), std::ios::binary);
    // A missing or unreadable file throws instead of giving empty bytes, so an empty result always
    // means an empty file.
    if (!in) throw std::runtime_error("no file " + fileName);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WorkDir::Put(const std::string& fileName, const std::string& bytes) const {
    // trunc replaces earlier content, so a shorter write leaves nothing of a longer one behind.
    std::ofstream out(Path(fileName), std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool WorkDir::Exists(const std::string& fileName) const {
    return QFileInfo::exists(QString::fromStdString(Path(fileName)));
}

void WorkDir::ResetFamily(int family) const {
    for (const char* file : CartFamily::Family(family).cartFiles) ResetCartFile(file);
}

}  // namespace minaton::testing
