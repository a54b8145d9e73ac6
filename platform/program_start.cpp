/*
 * Turns a launcher's Windows file name into a path inside the program folder and starts that
 * program detached. Each refusal, missing or non-executable file, or failed start throws
 * ProgramStartFailure carrying the name as the launcher gave it.
 */
#include "platform/program_start.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace minaton {

ProgramStartFailure::ProgramStartFailure(const QString& fileName)
    : std::runtime_error("cannot start program " + fileName.toStdString()), fileName_(fileName) {}

QString ProgramPathFor(const QString& fileName, const QString& programFolder) {
    QString name = fileName;
    // A suffix of any case goes, so "Grocer.EXE" becomes "Grocer"; ".exe" alone leaves an empty
    // name, which is refused below.
    if (name.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive)) name.chop(4);
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral("..") ||
        name.contains(u'/') || name.contains(u'\\') || name.contains(QChar(0))) {
        throw ProgramStartFailure(fileName);
    }
    return QDir(programFolder).absoluteFilePath(name);
}

void StartProgramBeside(const QString& fileName, const QString& programFolder,
                        const QProcessEnvironment& environment) {
    const QString path = ProgramPathFor(fileName, programFolder);
    const QFileInfo info(path);
    if (!info.isFile() || !info.isExecutable()) throw ProgramStartFailure(fileName);
    QProcess program;
    program.setProgram(path);
    program.setWorkingDirectory(QDir::currentPath());
    QProcessEnvironment started = QProcessEnvironment::systemEnvironment();
    // The given variables replace system ones of the same name.
    started.insert(environment);
    program.setProcessEnvironment(started);
    if (!program.startDetached()) throw ProgramStartFailure(fileName);
}

}  // namespace minaton
