// A school's roster as OneRoster's CSV files give it: a folder of manifest.csv, users.csv,
// roles.csv, enrollments.csv, classes.csv, orgs.csv and academicSessions.csv (the Japan
// profile's kana read where present), each a bulk (the whole of it) or a delta (what changed).
// One class is taken out of it for the class list; the files are read a row at a time and only
// that class is kept, so that a municipality's export is read as easily as a class's.
#pragma once

#include <QString>
#include <optional>
#include <set>
#include <vector>

#include "record/class_list/class_import.h"
#include "record/class_list/class_list.h"

namespace minaton {

// A class of the roster, for the teacher to choose.
struct RosterClass {
    QString id;          // its sourcedId
    QString title;       // 「1年1組」
    QString grades;      // 「小1」 for the roster's "P1"
    QString school;      // the school's name, or its sourcedId without orgs.csv
    QString schoolYear;  // from its terms; empty without academicSessions.csv
    int pupils = 0;      // students enrolled

    bool operator==(const RosterClass&) const = default;
};

// What the record keeps of the roster from one import to the next: a delta says only what
// changed, so the class and who was in it must be known from before.
struct RosterMemory {
    QString classId;  // the class chosen; empty for a roster without classes
    QString classTitle;
    std::set<QString> enrolled;  // the class's students at the last import, by sourcedId

    bool operator==(const RosterMemory&) const = default;
};

// As the record keeps it, and back; nothing known from text that is not one.
QString RosterMemoryText(const RosterMemory& memory);
RosterMemory RosterMemoryFrom(const QString& text);

// The changes a roster brings to the class list.
struct RosterImport {
    std::vector<ListedPupil> pupils;  // to add or change; `leaving` to retire
    RosterMemory memory;              // as it is after them
    QString problem;                  // for the teacher; nothing changes with one
};

// The folder of a roster that `path` names (the folder itself, or one of its files), or
// nothing when `path` is a teacher's list.
std::optional<QString> RosterFolderOf(const QString& path);

// The roster's classes in its order, each with the number of its students.
std::vector<RosterClass> RosterClasses(const QString& folder, QString* problem);

// What takes `list` to the roster's class `wanted` (its sourcedId or title; empty: the class
// chosen before, or the roster's only one). In a bulk the class's pupils not enrolled any more
// leave; in a delta those marked tobedeleted do, and a changed name or reading is taken.
// Files the roster leaves out change nothing of what was known.
RosterImport ReadRoster(const QString& folder, const QString& wanted,
                        const std::vector<ClassPupil>& list, const RosterMemory& memory);

}  // namespace minaton
