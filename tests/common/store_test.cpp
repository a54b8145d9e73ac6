/*
 * Tests the state files the program keeps in the working directory. Cart files hold eight quoted
 * quantity texts and one subtotal, budget files hold one number, each line ends in CRLF, and text
 * is written as Shift-JIS. Reading tolerates loose quoting, bare line feeds and trailing lines,
 * but otherwise throws a StoreFailure whose kind and file name say what went wrong. Writing
 * replaces a file whole, keeps only its read and write permission bits, and replaces a link
 * instead of following it. RemoveStaleTemporaries clears old temporaries, and CartFamily names
 * each family's files.
 */
#include "common/store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <ctime>

#include "tests/support/named_rows.h"
#include "tests/support/work_dir.h"

namespace minaton {
namespace {

using testing::WorkDir;

// Eight "" lines of 4 bytes each, plus "0\r\n", make 35 bytes.
std::string EmptyCartBytes() {
    std::string bytes;
    for (int i = 0; i < 8; ++i) bytes += "\"\"\r\n";
    return bytes + "0\r\n";
}

TEST(CartFileBytes, ResetWritesEightEmptyTextsAndZero) {
    WorkDir dir;
    // Store functions take bare names; WorkDir's directory is the current one, which the file
    // count further down relies on.
    ResetCartFile("kudamono.txt");
    EXPECT_EQ(dir.Bytes("kudamono.txt"), EmptyCartBytes());
    EXPECT_EQ(dir.Bytes("kudamono.txt").size(), 35u);
}

TEST(CartFileBytes, QuantitiesAndSubtotalAsThePupilLeftThem) {
    WorkDir dir;
    CartFile cart;
    cart.quantityTexts[0] = "2";
    cart.quantityTexts[3] = "1";
    cart.subtotal = 440;
    WriteCartFile("kudamono.txt", cart);
    const std::string expected =
        "\"2\"\r\n\"\"\r\n\"\"\r\n\"1\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n440\r\n";
    EXPECT_EQ(dir.Bytes("kudamono.txt"), expected);
    // 39 = 35, plus one byte each for "2" and "1", plus two more for 440 over 0.
    EXPECT_EQ(expected.size(), 39u);
    EXPECT_EQ(ReadCartFile("kudamono.txt"), cart);
}

TEST(BudgetFileBytes, OneNumberLine) {
    WorkDir dir;
    WriteBudgetFile("yosan.txt", {1000});
    EXPECT_EQ(dir.Bytes("yosan.txt"), "1000\r\n");
    EXPECT_EQ(ReadBudgetFile("yosan.txt").budget, 1000);
    // The smallest int32 is written in full, with its minus.
    WriteBudgetFile("yosan.txt", {-2147483647 - 1});
    EXPECT_EQ(dir.Bytes("yosan.txt"), "-2147483648\r\n");
}

TEST(CartFileBytes, TextsGoOutInShiftJisAndComeBackUnchanged) {
    WorkDir dir;
    CartFile cart;
    // Texts are stored as typed, even ones that read as zero or hold blanks or half-width kana.
    cart.quantityTexts = {"3個", " 2 ", "1,000", "ﾊﾟｯｸ", "abc", "", "　", "-0"};
    cart.subtotal = -5;
    WriteCartFile("yasai.txt", cart);
    const std::string bytes = dir.Bytes("yasai.txt");
    EXPECT_EQ(bytes.substr(0, 7), "\"3\x8C\xC2\"\r\n");                    // 個 is 8C C2
    EXPECT_NE(bytes.find("\"\xCA\xDF\xAF\xB8\"\r\n"), std::string::npos);  // half-width ﾊﾟｯｸ
    EXPECT_EQ(ReadCartFile("yasai.txt"), cart);
}

TEST(CartFileBytes, CharactersShiftJisCannotHoldBecomeQuestionMarks) {
    WorkDir dir;
    CartFile cart;
    // The emoji has no Shift-JIS form, so it is lost on writing and the text reads back as 2?.
    cart.quantityTexts[0] = "2🍎";
    WriteCartFile("cake.txt", cart);
    EXPECT_EQ(ReadCartFile("cake.txt").quantityTexts[0], "2?");
}

struct ReadCase {
    const char* name;
    std::string bytes;
    std::string firstText;
    std::int32_t subtotal;
};

class CartFileReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(CartFileReading, FollowsTheReadingRules) {
    WorkDir dir;
    dir.Put("oniku.txt", GetParam().bytes);
    const CartFile cart = ReadCartFile("oniku.txt");
    EXPECT_EQ(cart.quantityTexts[0], GetParam().firstText);
    EXPECT_EQ(cart.subtotal, GetParam().subtotal);
}

// Builds a nine-line cart file: the given first record, seven empty quoted records and the given
// subtotal line, each followed by end.
std::string Lines(const std::string& first, const std::string& last, const char* end = "\r\n") {
    std::string bytes = first + end;
    for (int i = 1; i < 8; ++i) bytes += std::string("\"\"") + end;
    return bytes + last + end;
}

// A quoted text keeps commas and blanks. Blanks before a quote are skipped, text after the closing
// quote is ignored, and with no closing quote the rest of the line is taken. An unquoted text
// stops at a comma and is trimmed, so "  ab c  ,d" gives "ab c". A lone LF ends a line, and lines
// after the ninth are ignored. A file missing its last CRLF still reads: substr(0, 34) keeps the
// subtotal 3 at index 33. A subtotal with no leading number reads 0, and 2.5 rounds to 2.
INSTANTIATE_TEST_SUITE_P(
    Rows, CartFileReading,
    ::testing::Values(ReadCase{"quoted", Lines("\"1, 2 \"", "10"), "1, 2 ", 10},
                      ReadCase{"blanks before a quote", Lines("   \"x\" tail", "10"), "x", 10},
                      ReadCase{"no closing quote", Lines("\"abc", "1"), "abc", 1},
                      ReadCase{"unquoted to the comma", Lines("  ab c  ,d", "7"), "ab c", 7},
                      ReadCase{"empty line", Lines("", "0"), "", 0},
                      ReadCase{"lone line feeds", Lines("\"4\"", "12", "\n"), "4", 12},
                      ReadCase{"lines after the last record",
                               Lines("\"1\"", "3") + "junk\r\n\xFF\xFF\r\n", "1", 3},
                      ReadCase{"last line without its end", Lines("\"1\"", "3").substr(0, 34), "1",
                               3},
                      ReadCase{"subtotal with letters", Lines("\"\"", "abc"), "", 0},
                      ReadCase{"subtotal quoted", Lines("\"\"", "\"250\""), "", 250},
                      ReadCase{"negative subtotal", Lines("\"\"", "-40"), "", -40},
                      ReadCase{"fraction rounded to even", Lines("\"\"", "2.5"), "", 2},
                      ReadCase{"largest subtotal", Lines("\"\"", "2147483647"), "", 2147483647}),
    testing::RowName());

struct FailureCase {
    const char* name;
    // arrange prepares the directory; act makes the store call that is expected to throw.
    std::function<void(const WorkDir&)> arrange;
    std::function<void()> act;
    StoreFailure::Kind kind;
};

class StoreFailures : public ::testing::TestWithParam<FailureCase> {};

// Each failure must carry exactly the bare file name it concerns.
TEST_P(StoreFailures, AreTypedAndNameTheFile) {
    WorkDir dir;
    GetParam().arrange(dir);
    try {
        GetParam().act();
        FAIL() << "no StoreFailure";
    } catch (const StoreFailure& failure) {
        EXPECT_EQ(failure.kind(), GetParam().kind);
        EXPECT_EQ(failure.fileName(), "osakana.txt");
    }
}

// For eight lines, substr(0, 32) keeps the eight text records but drops the subtotal, which is
// truncated just like an empty file. Numbers past int32 fail as BadNumber rather than being
// clamped. A folder, a pipe or a link to a device is NotAFile, and one byte over
// kMaxStateFileBytes is TooLarge.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoreFailures,
    ::testing::Values(
        FailureCase{"missing", [](const WorkDir&) {}, [] { ReadCartFile("osakana.txt"); },
                    StoreFailure::Kind::Missing},
        FailureCase{"empty", [](const WorkDir& d) { d.Put("osakana.txt", ""); },
                    [] { ReadCartFile("osakana.txt"); }, StoreFailure::Kind::Truncated},
        FailureCase{
            "eight lines",
            [](const WorkDir& d) { d.Put("osakana.txt", Lines("\"\"", "0").substr(0, 32)); },
            [] { ReadCartFile("osakana.txt"); }, StoreFailure::Kind::Truncated},
        FailureCase{"empty budget", [](const WorkDir& d) { d.Put("osakana.txt", ""); },
                    [] { ReadBudgetFile("osakana.txt"); }, StoreFailure::Kind::Truncated},
        FailureCase{"subtotal beyond 32 bits",
                    [](const WorkDir& d) { d.Put("osakana.txt", Lines("\"\"", "2147483648")); },
                    [] { ReadCartFile("osakana.txt"); }, StoreFailure::Kind::BadNumber},
        FailureCase{"budget beyond 32 bits",
                    [](const WorkDir& d) { d.Put("osakana.txt", "99999999999\r\n"); },
                    [] { ReadBudgetFile("osakana.txt"); }, StoreFailure::Kind::BadNumber},
        FailureCase{"broken Shift-JIS",
                    [](const WorkDir& d) { d.Put("osakana.txt", Lines("\"\x81\"", "0")); },
                    [] { ReadCartFile("osakana.txt"); }, StoreFailure::Kind::BadEncoding},
        FailureCase{
            "a folder read",
            [](const WorkDir& d) { QDir().mkdir(QString::fromStdString(d.Path("osakana.txt"))); },
            [] { ReadCartFile("osakana.txt"); }, StoreFailure::Kind::NotAFile},
        // A pipe would block the reader for good, a device would never end.
        FailureCase{"a pipe read",
                    [](const WorkDir& d) { ::mkfifo(d.Path("osakana.txt").c_str(), 0644); },
                    [] { ReadCartFile("osakana.txt"); }, StoreFailure::Kind::NotAFile},
        FailureCase{"a link to an endless device",
                    [](const WorkDir& d) { ::symlink("/dev/zero", d.Path("osakana.txt").c_str()); },
                    [] { ReadBudgetFile("osakana.txt"); }, StoreFailure::Kind::NotAFile},
        FailureCase{"a file beyond the size bound",
                    [](const WorkDir& d) {
                        d.Put("osakana.txt", std::string(kMaxStateFileBytes + 1, '1'));
                    },
                    [] { ReadBudgetFile("osakana.txt"); }, StoreFailure::Kind::TooLarge},
        FailureCase{
            "a folder written",
            [](const WorkDir& d) { QDir().mkdir(QString::fromStdString(d.Path("osakana.txt"))); },
            [] { ResetCartFile("osakana.txt"); }, StoreFailure::Kind::Unwritable},
        FailureCase{"a read-only file written",
                    [](const WorkDir& d) {
                        // The file's own missing write bit refuses the write, even though the
                        // directory stays writable.
                        d.Put("osakana.txt", "old");
                        ::chmod(d.Path("osakana.txt").c_str(), 0444);
                    },
                    [] { WriteBudgetFile("osakana.txt", {5}); }, StoreFailure::Kind::Unwritable}),
    testing::RowName());

// Only one file may remain; Hidden is listed so that a leftover dot-named temporary would be
// counted.
TEST(CartFileWriting, AFailedWriteLeavesTheOldFileWholeAndNoLeftovers) {
    WorkDir dir;
    dir.Put("okashi.txt", EmptyCartBytes());
    ::chmod(dir.Path("okashi.txt").c_str(), 0444);
    CartFile cart;
    cart.quantityTexts[0] = "9";
    EXPECT_THROW(WriteCartFile("okashi.txt", cart), StoreFailure);
    EXPECT_EQ(dir.Bytes("okashi.txt"), EmptyCartBytes());
    EXPECT_EQ(QDir(QDir::currentPath()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// The 5000 bytes shrink to 35. The inode changes because a new file takes the old one's place, and
// mode 0640 carries over.
TEST(CartFileWriting, ReplacesTheFileWholeKeepingItsPermissions) {
    WorkDir dir;
    dir.Put("okashi.txt", std::string(5000, 'x'));
    ::chmod(dir.Path("okashi.txt").c_str(), 0640);
    struct stat before {};
    ::stat(dir.Path("okashi.txt").c_str(), &before);
    ResetCartFile("okashi.txt");
    struct stat after {};
    ::stat(dir.Path("okashi.txt").c_str(), &after);
    EXPECT_EQ(dir.Bytes("okashi.txt"), EmptyCartBytes());
    EXPECT_NE(before.st_ino, after.st_ino) << "written in place, not replaced";
    EXPECT_EQ(after.st_mode & 07777, 0640u);
}

TEST(CartFileReading, AFileJustWithinTheBoundIsRead) {
    WorkDir dir;
    std::string bytes = Lines("\"1\"", "0");
    // Pads with ignored bytes after the ninth record up to exactly kMaxStateFileBytes, the largest
    // size accepted.
    bytes += std::string(kMaxStateFileBytes - bytes.size(), 'x');
    dir.Put("oniku.txt", bytes);
    EXPECT_EQ(ReadCartFile("oniku.txt").quantityTexts[0], "1");
}

// Uses lstat, so a link is described itself rather than its target.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode;
}

// 06775 becomes 0664: the set-id and execute bits go, and the read and write bits stay.
TEST(CartFileWriting, NeverGivesAStateFileExecuteOrSetIdBits) {
    WorkDir dir;
    dir.Put("okashi.txt", EmptyCartBytes());
    ::chmod(dir.Path("okashi.txt").c_str(), 06775);
    ResetCartFile("okashi.txt");
    EXPECT_EQ(ModeOf(dir.Path("okashi.txt")) & 07777, 0664u);
}

// A link among the state files is replaced by a file of its own; what it pointed to is neither
// judged nor copied nor touched.
TEST(CartFileWriting, ReplacesALinkWithoutFollowingIt) {
    WorkDir dir;
    // Under umask 022 a fresh file gets 0644, which each replaced link must end up with; the old
    // mask is restored afterwards.
    const mode_t mask = ::umask(022);
    dir.Put("target-setuid", "x");
    ::chmod(dir.Path("target-setuid").c_str(), 04755);
    dir.Put("target-read-only", "y");
    ::chmod(dir.Path("target-read-only").c_str(), 0444);
    const struct {
        const char* cartFile;
        const char* target;
    } links[] = {{"kudamono.txt", "/dev/null"},
                 {"yasai.txt", "target-setuid"},
                 {"oniku.txt", "target-read-only"}};
    for (const auto& link : links) {
        // Each cart name starts as a link to a device, a set-user-id file or a read-only file.
        ASSERT_EQ(::symlink(link.target, dir.Path(link.cartFile).c_str()), 0);
        ResetCartFile(link.cartFile);
        const mode_t mode = ModeOf(dir.Path(link.cartFile));
        EXPECT_TRUE(S_ISREG(mode)) << link.cartFile;
        EXPECT_EQ(mode & 07777, 0644u) << link.cartFile;
        EXPECT_EQ(dir.Bytes(link.cartFile), EmptyCartBytes());
    }
    ::umask(mask);
    // The targets keep their type, bytes and mode.
    EXPECT_TRUE(S_ISCHR(ModeOf("/dev/null")));
    EXPECT_EQ(dir.Bytes("target-setuid"), "x");
    EXPECT_EQ(ModeOf(dir.Path("target-setuid")) & 07777, 04755u);
    EXPECT_EQ(dir.Bytes("target-read-only"), "y");
}

// Read-only is judged by the write bit that applies to this program, whoever owns the file.
TEST(CartFileWriting, AFileOfAnotherOwnerWithoutOurWriteBitIsReadOnly) {
    WorkDir dir;
    dir.Put("okashi.txt", EmptyCartBytes());
    ::chmod(dir.Path("okashi.txt").c_str(), 0644);
    // Changing a file's owner needs privilege; without it the test is skipped.
    if (::chown(dir.Path("okashi.txt").c_str(), 65534, 65534) != 0) {
        GTEST_SKIP() << "cannot give a file to another owner here";
    }
    // With mode 0644, this program no longer owns the file and has no write bit, so the reset
    // fails. Mode 0666 grants the bit, and the reset succeeds.
    EXPECT_THROW(ResetCartFile("okashi.txt"), StoreFailure);
    ::chmod(dir.Path("okashi.txt").c_str(), 0666);
    EXPECT_NO_THROW(ResetCartFile("okashi.txt"));
}

TEST(StaleTemporaries, OnlyOldTemporariesOfTheStateFilesGo) {
    WorkDir dir;
    // Treated as temporaries here: a dot, a state file name, a dot and six characters. .toolong
    // has seven characters, .notes.txt is not a state file, and kudamono.txt is the state file
    // itself, so these stay.
    const char* names[] = {".kudamono.txt.a1B2c3",  ".yosan2.txt.ZZZZZZ", ".cake.txt.young1",
                           ".kudamono.txt.toolong", ".notes.txt.a1B2c3",  "kudamono.txt"};
    for (const char* name : names) dir.Put(name, "x");
    // All but .cake.txt.young1 are dated 120 s back, past the 60 s limit, so only that one is
    // young enough to stay.
    const std::time_t old = std::time(nullptr) - 120;
    for (const char* name : {".kudamono.txt.a1B2c3", ".yosan2.txt.ZZZZZZ", ".kudamono.txt.toolong",
                             ".notes.txt.a1B2c3", "kudamono.txt"}) {
        const struct timespec times[2] = {{old, 0}, {old, 0}};
        ::utimensat(AT_FDCWD, dir.Path(name).c_str(), times, 0);
    }
    RemoveStaleTemporaries(60);
    EXPECT_FALSE(dir.Exists(".kudamono.txt.a1B2c3"));
    EXPECT_FALSE(dir.Exists(".yosan2.txt.ZZZZZZ"));
    EXPECT_TRUE(dir.Exists(".cake.txt.young1")) << "a write may still be going on";
    EXPECT_TRUE(dir.Exists(".kudamono.txt.toolong"));
    EXPECT_TRUE(dir.Exists(".notes.txt.a1B2c3"));
    EXPECT_TRUE(dir.Exists("kudamono.txt"));
}

TEST(CartFamily, NamesNineFilesAndABudgetPerFamily) {
    // Family 2's names end in 2, and Owns matches only names of its own family.
    EXPECT_STREQ(CartFamily::Family(1).cartFiles[5], "nomimono.txt");
    EXPECT_STREQ(CartFamily::Family(1).budgetFile, "yosan.txt");
    EXPECT_STREQ(CartFamily::Family(2).cartFiles[8], "cake2.txt");
    EXPECT_STREQ(CartFamily::Family(2).budgetFile, "yosan2.txt");
    EXPECT_TRUE(CartFamily::Family(2).Owns("kudamono2.txt"));
    EXPECT_FALSE(CartFamily::Family(2).Owns("kudamono.txt"));
}

}  // namespace
}  // namespace minaton
