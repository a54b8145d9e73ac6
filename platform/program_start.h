#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <stdexcept>

namespace minaton {

class ProgramStartFailure : public std::runtime_error {
public:
    explicit ProgramStartFailure(const QString& fileName);
    const QString& fileName() const { return fileName_; }

private:
    QString fileName_;
};

// The absolute path of the program a launcher names by its Windows file name: "grocer.exe" is
// the program "grocer" in `programFolder`. Anything but a bare name is refused, so a name can
// never reach outside that folder.
QString ProgramPathFor(const QString& fileName, const QString& programFolder);

// Starts the program without a shell or a search path, in the current working directory,
// and returns at once. Throws ProgramStartFailure. `environment` is added to this program's.
void StartProgramBeside(const QString& fileName, const QString& programFolder,
                        const QProcessEnvironment& environment = {});

}  // namespace minaton
