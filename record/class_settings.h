// What a teacher sets for the class on this computer, in the data folder beside the pupils'
// files. A missing or broken file leaves every setting at its default: the pupils' programs
// must start whatever it holds.
#pragma once

#include <QString>

namespace minaton {

inline const QString kSettingsFile = QStringLiteral("teacher-settings.ini");

struct ClassSettings {
    QString pupil;   // empty: the computer account's name
    QString school;  // empty: the name the set ships with
    bool music = true;
    // Services of libpq's service file (pg_service.conf); empty: no school server. The pupils'
    // computers send with `server`; the teacher's program reads the class's record with
    // `teacherServer`, and this computer's own record when that is empty: the pupils' login
    // may not read the server.
    QString server;
    QString teacherServer;
    QString pinHash;  // the teacher's PIN as a salted slow hash; empty before the first start

    // The values to use, defaults filled in.
    QString Pupil() const;
    QString School() const;
    const QString& ReadingServer() const { return teacherServer; }
};

ClassSettings LoadClassSettings(const QString& path = kSettingsFile);
// False when the file could not be written.
bool SaveClassSettings(const ClassSettings& settings, const QString& path = kSettingsFile);

}  // namespace minaton
