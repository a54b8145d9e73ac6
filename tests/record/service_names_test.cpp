// The school server is named by a service of libpq's service file, and by nothing more.
#include <gtest/gtest.h>

#include "record/server/school_server.h"

namespace minaton {
namespace {

TEST(ServiceNames, AreNamesOnlyAndCannotAddConnectionSettings) {
    for (const char* good : {"minaton", "school-server_2", "a.b"}) {
        EXPECT_TRUE(IsServiceName(QString::fromLatin1(good))) << good;
    }
    for (const char* bad : {"", "minaton host=evil", "a=b", "x'y", "minaton;sslmode=disable"}) {
        EXPECT_FALSE(IsServiceName(QString::fromLatin1(bad))) << bad;
    }
}

}  // namespace
}  // namespace minaton
