/*
 * Table-checks DataFolder against an Environment of three values: XDG data home, HOME, and the
 * account's home directory. An absolute XDG value wins and gets /minaton appended. If that value
 * is missing, empty or relative, .local/share/minaton goes under HOME, and if HOME is also missing
 * or empty, under the account's home. When nothing is known the result is an empty string.
 */
#include "starter/data_folder.h"

#include <gtest/gtest.h>

#include "tests/support/named_rows.h"

namespace minaton {
namespace {

struct FolderCase {
    const char* name;
    Environment environment;
    std::string expected;
};

class DataFolderTest : public ::testing::TestWithParam<FolderCase> {};

// Returning an empty string keeps a row with no known home from resolving to a folder under /.
TEST_P(DataFolderTest, FollowsTheXdgRulesAndNeverTheRoot) {
    EXPECT_EQ(DataFolder(GetParam().environment), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DataFolderTest,
    ::testing::Values(
        FolderCase{"xdg data home", {"/data", "/home/a", "/home/b"}, "/data/minaton"},
        FolderCase{"home", {std::nullopt, "/home/a", "/home/b"}, "/home/a/.local/share/minaton"},
        FolderCase{"empty xdg", {"", "/home/a", "/home/b"}, "/home/a/.local/share/minaton"},
        FolderCase{"relative xdg is ignored",
                   {"data", "/home/a", "/home/b"},
                   "/home/a/.local/share/minaton"},
        FolderCase{"no home: the account's",
                   {std::nullopt, std::nullopt, "/home/b"},
                   "/home/b/.local/share/minaton"},
        FolderCase{"empty home: the account's",
                   {std::nullopt, "", "/home/b"},
                   "/home/b/.local/share/minaton"},
        FolderCase{"no home at all", {std::nullopt, std::nullopt, std::nullopt}, ""}),
    testing::RowName());

}  // namespace
}  // namespace minaton
