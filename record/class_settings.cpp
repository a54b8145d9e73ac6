/*
 * Loads and saves the teacher's class settings as an INI file through QSettings. The key names are
 * shared by both directions, so a saved file reads back into the same fields. Pupil() and School()
 * treat a blank or whitespace-only name as unset and give the default.
 */
#include "record/class_settings.h"

#include <QFile>
#include <QSettings>
#include <iostream>

#include "assets/decoration.h"
#include "common/store.h"
#include "record/trip_recorder.h"

namespace minaton {

namespace {

// The keys the file stores; changing one leaves values already saved under the old key unread.
const QString kPupil = QStringLiteral("class/pupil");
const QString kSchool = QStringLiteral("class/school");
const QString kMusic = QStringLiteral("class/music");
const QString kServer = QStringLiteral("server/service");
const QString kTeacherServer = QStringLiteral("server/teacher-service");
const QString kPin = QStringLiteral("teacher/pin");

}  // namespace

QString ClassSettings::Pupil() const {
    const QString trimmed = pupil.trimmed();
    return trimmed.isEmpty() ? ThisComputersPupil() : trimmed;
}

QString ClassSettings::School() const {
    const QString trimmed = school.trimmed();
    return trimmed.isEmpty() ? kSchoolName : trimmed;
}

ClassSettings LoadClassSettings(const QString& path) {
    ClassSettings settings;
    // Reading a pipe would hold the program before its first screen: the defaults serve.
    if (!IsPlainFileOrAbsent(QFile::encodeName(path).toStdString())) {
        std::cerr << path.toStdString() << ": not a regular file; the default settings are used"
                  << std::endl;
        return settings;
    }
    // A missing file or missing key yields an empty string here.
    const QSettings file(path, QSettings::IniFormat);
    settings.pupil = file.value(kPupil).toString();
    settings.school = file.value(kSchool).toString();
    // An absent key leaves music on.
    settings.music = file.value(kMusic, true).toBool();
    // Server names are trimmed on load as on save, so spaces added by hand are dropped.
    settings.server = file.value(kServer).toString().trimmed();
    settings.teacherServer = file.value(kTeacherServer).toString().trimmed();
    settings.pinHash = file.value(kPin).toString();
    return settings;
}

bool SaveClassSettings(const ClassSettings& settings, const QString& path) {
    QSettings file(path, QSettings::IniFormat);
    file.setValue(kPupil, settings.pupil.trimmed());
    file.setValue(kSchool, settings.school.trimmed());
    file.setValue(kMusic, settings.music);
    file.setValue(kServer, settings.server.trimmed());
    file.setValue(kTeacherServer, settings.teacherServer.trimmed());
    file.setValue(kPin, settings.pinHash);
    // sync() writes to disk before status() is checked, so a failed write shows in the return
    // value.
    file.sync();
    return file.status() == QSettings::NoError;
}

}  // namespace minaton
