/*
 * Reads and writes the teacher's class settings as INI files, and keeps the PIN state file beside
 * the user's file. LoadClassSettings reads the user's file and then the administrator's over it,
 * marking in `held` each setting the latter holds. SaveClassSettings builds a draft in a scratch
 * folder from the user's existing keys plus every setting not held, then replaces the user's file
 * whole, owner-only. WhatBecameOfThePin combines the state file's pin-was-set flag with the
 * settings file's own mark to tell a deleted PIN line from a deleted file.
 */
#include "record/settings/class_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <iostream>

#include "assets/school_name.h"
#include "common/store.h"
#include "record/files/record_files.h"
#include "record/files/record_problems.h"
#include "record/store/trip_recorder.h"

namespace minaton {

namespace {

const QString kPupil = QStringLiteral("class/pupil");
const QString kSchool = QStringLiteral("class/school");
const QString kMusic = QStringLiteral("class/music");
const QString kHomePage = QStringLiteral("class/home-page");
const QString kServer = QStringLiteral("server/service");
const QString kTeacherServer = QStringLiteral("server/teacher-service");
const QString kPin = QStringLiteral("teacher/pin");
// Stays when only the PIN line is deleted by hand.
const QString kPinWasSet = QStringLiteral("teacher/pin-was-set");

// The most bytes LoadPinState lets ReadWhole take from the PIN state file.
constexpr qint64 kLargestPinState = 4096;

// The path of `name` in the folder that holds `file`, so the PIN state and problems files follow
// wherever the user's settings file is placed.
QString Beside(const QString& file, const QString& name) {
    return QFileInfo(file).dir().filePath(name);
}

// Whether `path` can be read as settings; a pipe would hold the program before its first screen.
bool Readable(const QString& path) {
    // A path that exists but is not a plain file is refused with a message; an absent one passes
    // this check and is turned down quietly on the next line.
    if (!IsPlainFileOrAbsent(QFile::encodeName(path).toStdString())) {
        std::cerr << path.toStdString() << ": not a regular file; its settings are not used"
                  << std::endl;
        return false;
    }
    if (!QFileInfo::exists(path)) return false;
    if (!QFileInfo(path).isReadable()) {
        std::cerr << path.toStdString() << ": cannot be read; its settings are not used"
                  << std::endl;
        return false;
    }
    return true;
}

// Takes what `path` holds into `settings`; with `held`, marks each setting it holds.
void ReadInto(const QString& path, ClassSettings& settings, HeldBySystem* held) {
    if (!Readable(path)) return;
    const QSettings file(path, QSettings::IniFormat);
    // `take` copies a key only when the file has it, so a key missing from the administrator's
    // file leaves the user's value, and its held mark, untouched; `read` converts the stored
    // QVariant.
    const auto take = [&file](const QString& key, auto& value, bool* mark, auto read) {
        if (!file.contains(key)) return;
        value = read(file.value(key));
        if (mark != nullptr) *mark = true;
    };
    const auto text = [](const QVariant& value) { return value.toString(); };
    // `name` trims the home page and the service names as they are read; the pupil and school are
    // taken as written and trimmed later by Pupil(), School() or on save.
    const auto name = [](const QVariant& value) { return value.toString().trimmed(); };
    take(kPupil, settings.pupil, held ? &held->pupil : nullptr, text);
    take(kSchool, settings.school, held ? &held->school : nullptr, text);
    take(kMusic, settings.music, held ? &held->music : nullptr,
         [](const QVariant& value) { return value.toBool(); });
    take(kHomePage, settings.homePage, held ? &held->homePage : nullptr, name);
    take(kServer, settings.server, held ? &held->server : nullptr, name);
    take(kTeacherServer, settings.teacherServer, held ? &held->teacherServer : nullptr, name);
    // An empty PIN line holds nothing: it would leave the program with no PIN at all.
    if (!file.value(kPin).toString().isEmpty()) {
        take(kPin, settings.pinHash, held ? &held->pin : nullptr, text);
    }
}

}  // namespace

QString SettingsFiles::PinStateFile() const { return Beside(user, kPinStateFile); }

QString SettingsFiles::ProblemsFile() const { return Beside(user, kProblemsFile); }

QString ClassSettings::Pupil() const {
    const QString trimmed = pupil.trimmed();
    // A blank or white-space-only name falls back to ThisComputersPupil().
    return trimmed.isEmpty() ? ThisComputersPupil() : trimmed;
}

QString ClassSettings::School() const {
    const QString trimmed = school.trimmed();
    return trimmed.isEmpty() ? kSchoolName : trimmed;
}

ClassSettings LoadClassSettings(const SettingsFiles& files) {
    ClassSettings settings;
    settings.files = files;
    // With no `held`, what the user's file holds is never marked as held.
    ReadInto(files.user, settings, nullptr);
    // The administrator's values win: a pupil cannot undo them in the user's file.
    ReadInto(files.system, settings, &settings.held);
    return settings;
}

bool SaveClassSettings(const ClassSettings& settings) {
    const QString& path = settings.files.user;
    const HeldBySystem& held = settings.held;
    // QSettings writes only to a path; it writes a draft in a private folder, and the draft
    // replaces the file whole, for this account alone.
    const QTemporaryDir scratch;
    // Without a private scratch folder nothing is written and the save reports failure.
    if (!scratch.isValid()) return false;
    const QString draftPath = scratch.filePath(QStringLiteral("draft.ini"));
    {
        QSettings draft(draftPath, QSettings::IniFormat);
        // Keys the user's file holds beyond these settings, and the user's values for settings the
        // administrator holds, are carried over as they were.
        if (Readable(path)) {
            const QSettings old(path, QSettings::IniFormat);
            for (const QString& key : old.allKeys()) draft.setValue(key, old.value(key));
        }
        if (!held.pupil) draft.setValue(kPupil, settings.pupil.trimmed());
        if (!held.school) draft.setValue(kSchool, settings.school.trimmed());
        if (!held.music) draft.setValue(kMusic, settings.music);
        if (!held.homePage) draft.setValue(kHomePage, settings.homePage.trimmed());
        if (!held.server) draft.setValue(kServer, settings.server.trimmed());
        if (!held.teacherServer) draft.setValue(kTeacherServer, settings.teacherServer.trimmed());
        // An empty PIN hash is never written, so it cannot erase a saved PIN; the pin-was-set mark
        // is written with every PIN.
        if (!held.pin && !settings.pinHash.isEmpty()) {
            draft.setValue(kPin, settings.pinHash);
            draft.setValue(kPinWasSet, true);
        }
        // The draft is flushed and checked inside its scope, so a failed write returns here
        // without the user's file being touched.
        draft.sync();
        if (draft.status() != QSettings::NoError) return false;
    }
    QFile draft(draftPath);
    if (!draft.open(QIODevice::ReadOnly)) return false;
    try {
        // The user's file is replaced only by the complete draft, readable by its owner alone.
        ReplaceFile(QFile::encodeName(path).toStdString(), draft.readAll().toStdString(),
                    FileAccess::kOwnerOnly);
    } catch (const StoreFailure& failure) {
        std::cerr << failure.what() << std::endl;
        return false;
    }
    // The state file is marked only after the settings file is replaced, and rewritten only when
    // the mark is new, so the wrong-try count and time stay as they were.
    if (!held.pin && !settings.pinHash.isEmpty()) {
        PinState state = LoadPinState(settings.files.PinStateFile());
        if (!state.pinWasSet) {
            state.pinWasSet = true;
            SavePinState(state, settings.files.PinStateFile());
        }
    }
    return true;
}

// A PIN present in `settings` ends the check; otherwise a missing user's file with the state flag
// set gives kFile, and an existing user's file gives kLine when either the state flag or its own
// pin-was-set key is set, so losing the state file alone does not hide a removed line.
PinRemoved WhatBecameOfThePin(const ClassSettings& settings) {
    if (!settings.pinHash.isEmpty()) return PinRemoved::kNo;
    const SettingsFiles& files = settings.files;
    const bool wasSet = LoadPinState(files.PinStateFile()).pinWasSet;
    if (!QFileInfo::exists(files.user)) return wasSet ? PinRemoved::kFile : PinRemoved::kNo;
    const bool marked =
        Readable(files.user) &&
        QSettings(files.user, QSettings::IniFormat).value(kPinWasSet, false).toBool();
    return wasSet || marked ? PinRemoved::kLine : PinRemoved::kNo;
}

PinState LoadPinState(const QString& path) {
    PinState state;
    QByteArray bytes;
    QString problem;
    // A missing file, or one ReadWhole cannot read, gives the default state; only a read problem
    // is printed.
    if (!QFileInfo::exists(path) || !ReadWhole(path, kLargestPinState, &bytes, &problem)) {
        if (!problem.isEmpty()) std::cerr << problem.toStdString() << std::endl;
        return state;
    }
    // Each key=value line is taken with white space trimmed; lines without '=' and unknown keys
    // are passed over, and a later line for the same key wins.
    for (const QByteArray& line : bytes.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals < 0) continue;
        const QByteArray key = line.left(equals).trimmed();
        const QByteArray value = line.mid(equals + 1).trimmed();
        // Only the value 1 marks a PIN as set; any other value, such as true, reads as unset.
        if (key == "pin-was-set") state.pinWasSet = value == "1";
        // Past a minute's wait more tries change nothing; a huge count must not overflow.
        if (key == "wrong-tries") state.wrongTries = std::clamp(value.toInt(), 0, 1000);
        // A value that is not a number reads as zero.
        if (key == "last-wrong-try") state.lastWrongTry = value.toLongLong();
    }
    return state;
}

bool SavePinState(const PinState& state, const QString& path) {
    // Written in the key=value form LoadPinState reads, one key a line.
    const QByteArray bytes = QByteArrayLiteral("pin-was-set=") + (state.pinWasSet ? "1" : "0") +
                             "\nwrong-tries=" + QByteArray::number(state.wrongTries) +
                             "\nlast-wrong-try=" + QByteArray::number(state.lastWrongTry) + "\n";
    try {
        ReplaceFile(QFile::encodeName(path).toStdString(), bytes.toStdString(),
                    FileAccess::kOwnerOnly);
        return true;
    } catch (const StoreFailure& failure) {
        std::cerr << failure.what() << std::endl;
        return false;
    }
}

}  // namespace minaton
