// The class's settings on this computer and what the administrator holds.
#include "record/settings/class_settings.h"

#include <gtest/gtest.h>

#include "teacher/desk/pin.h"
#include "tests/support/work_dir.h"

namespace minaton {
namespace {

// Before any save, the settings come back as their defaults: music on, no server, a pupil name
// that is not empty, and the default school.
TEST(ClassSettingsFile, KeepsWhatTheTeacherSetAndFallsBackToDefaults) {
    testing::WorkDir dir;
    const ClassSettings none = LoadClassSettings();
    EXPECT_TRUE(none.music);
    EXPECT_TRUE(none.server.isEmpty());
    EXPECT_FALSE(none.Pupil().isEmpty()) << "the account's name by default";
    EXPECT_EQ(none.School(), QStringLiteral("みなと特別支援学校"));

    ClassSettings set;
    set.pupil = QStringLiteral("たろう");
    set.school = QStringLiteral("さくら特別支援学校");
    set.music = false;
    set.server = QStringLiteral("minaton");
    set.teacherServer = QStringLiteral("minaton-teacher");
    // Only a hash of the PIN is kept, and PinMatches checks a typed PIN against it.
    set.pinHash = HashPin(QStringLiteral("1357"));
    ASSERT_TRUE(SaveClassSettings(set));
    const ClassSettings read = LoadClassSettings();
    EXPECT_EQ(read.Pupil(), QStringLiteral("たろう"));
    EXPECT_EQ(read.School(), QStringLiteral("さくら特別支援学校"));
    EXPECT_FALSE(read.music);
    EXPECT_EQ(read.server, QStringLiteral("minaton"));
    // With teacherServer set, ReadingServer answers with it rather than with server.
    EXPECT_EQ(read.ReadingServer(), QStringLiteral("minaton-teacher"));
    EXPECT_TRUE(PinMatches(QStringLiteral("1357"), read.pinHash));

    // A settings file of stray bytes, a broken section header, a value that is no boolean and a
    // NUL byte still loads, and the school comes back as the default.
    dir.Put("teacher-settings.ini", "\x82\xA0[[[class\nmusic=perhaps\n\x00\xFF");
    const ClassSettings broken = LoadClassSettings();
    EXPECT_EQ(broken.School(), QStringLiteral("みなと特別支援学校"));
}

}  // namespace
}  // namespace minaton
