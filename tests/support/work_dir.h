// A fresh temporary working directory for one test; the old one comes back afterwards.
#pragma once

#include <QDir>
#include <QTemporaryDir>
#include <string>

namespace minaton::testing {

class WorkDir {
public:
    WorkDir();
    ~WorkDir();
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;

    std::string Path(const std::string& fileName) const;
    std::string Bytes(const std::string& fileName) const;
    void Put(const std::string& fileName, const std::string& bytes) const;
    bool Exists(const std::string& fileName) const;
    // The nine cart files of a family, emptied.
    void ResetFamily(int family) const;

private:
    QTemporaryDir dir_;
    QString previous_;
};

}  // namespace minaton::testing
