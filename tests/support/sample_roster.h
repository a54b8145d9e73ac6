// School rosters as a school's or a municipality's system exports them in OneRoster 1.2 CSV with
// the Japan profile: every column of the standard's headers, a manifest, several grades and
// classes, a teacher for each class and a guardian for each pupil. Written from the standard's
// text, with made-up names.
#pragma once

#include <QString>
#include <QStringList>
#include <set>

namespace minaton::testing {

// The headers of the files, as the standard gives them.
extern const char kManifestHeader[];
extern const char kUsersHeader[];
extern const char kRolesHeader[];
extern const char kEnrollmentsHeader[];
extern const char kClassesHeader[];
extern const char kOrgsHeader[];
extern const char kSessionsHeader[];

struct SampleRoster {
    int schools = 1;
    int classesPerSchool = 20;  // four to a grade
    int pupilsPerClass = 30;
    std::set<QString> leftOut;  // pupils' sourcedIds the export no longer has
};

// A bulk export of the plan, every file of it given whole.
void WriteSampleRoster(const QString& folder, const SampleRoster& plan);

// What it names: school from 1, class and pupil from 0.
QString SampleClassId(int school, int klass);
QString SampleClassTitle(int klass);  // 「1年1組」
QString SamplePupilId(int school, int klass, int pupil);
// The pupil as the class list shows them, name and reading: 「山田 太郎」「やまだ たろう」.
QString SamplePupilName(int school, int klass, int pupil);
QString SamplePupilKana(int school, int klass, int pupil);

// A file of the roster: its header and rows, each row's cells joined by commas as they are.
void WriteRosterFile(const QString& folder, const char* name, const char* header,
                     const QStringList& rows);
// manifest.csv giving each of the roster's files as `given` says ("file.users" → "delta");
// the files it does not name are absent.
void WriteManifest(const QString& folder, const QStringList& given);

}  // namespace minaton::testing
