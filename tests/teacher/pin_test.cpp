// The teacher's PIN, kept only as a salted hash.
#include "teacher/desk/pin.h"

#include <gtest/gtest.h>

namespace minaton {
namespace {

TEST(TeacherPin, IsKeptAsASaltedYescryptHashOnly) {
    const QString first = HashPin(QStringLiteral("2468"));
    const QString second = HashPin(QStringLiteral("2468"));
    ASSERT_TRUE(first.startsWith(QStringLiteral("$y$"))) << first.toStdString();
    EXPECT_NE(first, second) << "the same PIN gave the same hash: no salt";
    EXPECT_FALSE(first.contains(QStringLiteral("2468")));
    EXPECT_TRUE(PinMatches(QStringLiteral("2468"), first));
    EXPECT_TRUE(PinMatches(QStringLiteral("2468"), second));
    for (const QString& wrong :
         {QStringLiteral("2469"), QStringLiteral(""), QStringLiteral("24680")}) {
        EXPECT_FALSE(PinMatches(wrong, first)) << wrong.toStdString();
    }
    // Only a yescrypt hash is taken: a PIN in the clear or an old DES hash opens nothing.
    EXPECT_FALSE(PinMatches(QStringLiteral("2468"), QStringLiteral("2468")));
    EXPECT_FALSE(PinMatches(QStringLiteral("2468"), QStringLiteral("ab01FAX.bQRSU")));
    EXPECT_FALSE(PinMatches(QStringLiteral("2468"), QString()));
}

}  // namespace
}  // namespace minaton
