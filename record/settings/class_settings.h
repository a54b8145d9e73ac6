// What a teacher sets for the class on this computer. The teacher's program keeps it in the data
// folder beside the pupils' files, readable by that account alone; an administrator may install
// it for every account at kSystemSettingsFile, and what that file holds wins. A missing or broken
// file leaves every setting at its default: the pupils' programs must start whatever it holds.
#pragma once

#include <QString>

// A test build may put the administrator's file elsewhere; nothing at run time moves it, so no
// pupil can point the programs at a file of their own.
#ifndef MINATON_SYSTEM_SETTINGS
#define MINATON_SYSTEM_SETTINGS "/etc/minaton/teacher-settings.ini"
#endif

namespace minaton {

inline const QString kSettingsFile = QStringLiteral("teacher-settings.ini");
inline const QString kSystemSettingsFile = QString::fromUtf8(MINATON_SYSTEM_SETTINGS);
// Beside the user's settings, mode 600: whether a PIN was ever kept in the user's file, and the
// wrong tries since the last right one, so that neither a deleted line nor a restart goes unseen.
inline const QString kPinStateFile = QStringLiteral("teacher-pin-state.txt");

struct SettingsFiles {
    QString user = kSettingsFile;          // the only one the teacher's program writes
    QString system = kSystemSettingsFile;  // the administrator's, only ever read

    // Beside the user's file.
    QString PinStateFile() const;
    QString ProblemsFile() const;
};

// The settings the administrator's file holds: the teacher's program shows them and never writes
// them.
struct HeldBySystem {
    bool pupil = false;
    bool school = false;
    bool music = false;
    bool homePage = false;
    bool server = false;
    bool teacherServer = false;
    bool pin = false;

    bool Any() const {
        return pupil || school || music || homePage || server || teacherServer || pin;
    }
};

// What became of a PIN that the user's file once had.
enum class PinRemoved { kNo, kLine, kFile };

struct ClassSettings {
    QString pupil;   // empty: the computer account's name
    QString school;  // empty: the name the set ships with
    bool music = true;
    // The school's home page: the learning logs name each pupil as an account there.
    QString homePage;
    // Services of libpq's service file (pg_service.conf); empty: no school server. The pupils'
    // computers send with `server`; the teacher's program reads the class's record with
    // `teacherServer`, and this computer's own record when that is empty: the pupils' login
    // may not read the server.
    QString server;
    QString teacherServer;
    QString pinHash;  // the teacher's PIN as a salted slow hash; empty before the first start

    HeldBySystem held;
    SettingsFiles files;  // where these came from and where they are saved

    // The values to use, defaults filled in.
    QString Pupil() const;
    QString School() const;
    const QString& ReadingServer() const { return teacherServer; }
};

ClassSettings LoadClassSettings(const SettingsFiles& files = {});
// Replaces the user's file (mode 600) with what is not held by the administrator's file; a PIN
// held there is never written. False when the file could not be written.
bool SaveClassSettings(const ClassSettings& settings);

// Whether `settings` lack a PIN that the user's file once had. Only the teacher's program asks:
// the pupils' programs touch nothing of the PIN.
PinRemoved WhatBecameOfThePin(const ClassSettings& settings);

struct PinState {
    bool pinWasSet = false;   // a PIN was kept in the user's file
    int wrongTries = 0;       // since the last right PIN
    qint64 lastWrongTry = 0;  // milliseconds since the epoch
};

// A missing or unreadable file is a fresh state.
PinState LoadPinState(const QString& path);
// Written whole, mode 600; false when it could not be.
bool SavePinState(const PinState& state, const QString& path);

}  // namespace minaton
