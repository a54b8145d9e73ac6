/*
 * Pins down the number helpers. LeadingNumber reads the number a text starts with, and IsWhole and
 * FloorOf compare against the floor. RoundToLong rounds to int32, ties to even, and throws
 * ArithmeticOverflow beyond that range; CheckedAdd is checked at the int32 bounds, along with the
 * two integer-to-text forms. Tables of text and expected value carry most cases, while separate
 * tests cover signed zero, infinity and the text carried by the exception.
 */
#include "common/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace minaton {
namespace {

struct LeadingCase {
    const char* text;
    double expected;
};

class LeadingNumberTest : public ::testing::TestWithParam<LeadingCase> {};

TEST_P(LeadingNumberTest, ReadsTheNumberTheTextStartsWith) {
    const LeadingCase& row = GetParam();
    // EXPECT_EQ compares doubles exactly, and -0 equals 0, so the sign of "-0" is checked
    // separately below.
    EXPECT_EQ(LeadingNumber(row.text), row.expected) << "text: [" << row.text << "]";
}

// Blanks, including tab, newline and the full-width space, are skipped inside the number: "\t1\n5"
// gives 15. Reading stops at the first other character, so "1,000" gives 1 and "1.2.3" gives 1.2.
// D or d marks an exponent like e, and an exponent with no digits is dropped ("1e+" gives 1). A
// text not starting with a number gives 0, as does "1e-400" by underflow.
INSTANTIATE_TEST_SUITE_P(
    Rows, LeadingNumberTest,
    ::testing::Values(LeadingCase{"12", 12}, LeadingCase{" 1 2 ", 12}, LeadingCase{"1 000", 1000},
                      LeadingCase{"3個", 3}, LeadingCase{"2.5", 2.5}, LeadingCase{".5", 0.5},
                      LeadingCase{"-0", 0}, LeadingCase{"1,000", 1}, LeadingCase{"1.2.3", 1.2},
                      LeadingCase{"1e2", 100}, LeadingCase{"1e", 1}, LeadingCase{"1e+", 1},
                      LeadingCase{"-", 0}, LeadingCase{".", 0}, LeadingCase{"abc", 0},
                      LeadingCase{"", 0}, LeadingCase{"\t1\n5", 15}, LeadingCase{"+7", 7},
                      LeadingCase{"-2.5", -2.5}, LeadingCase{"2.", 2}, LeadingCase{"1D3", 1000},
                      LeadingCase{"1d-2", 0.01}, LeadingCase{"5E+1", 50}, LeadingCase{"￥100", 0},
                      LeadingCase{"100円", 100}, LeadingCase{"1e-400", 0},
                      // The input method's forms count like the half-width ones.
                      LeadingCase{"１２", 12}, LeadingCase{"２．５", 2.5}, LeadingCase{"－３", -3},
                      LeadingCase{"＋４", 4}, LeadingCase{"−1", -1}, LeadingCase{"　１　０", 10},
                      LeadingCase{"１,０００", 1}, LeadingCase{"３個", 3}));

TEST(LeadingNumber, NegativeZeroIsNotBelowZero) {
    const double value = LeadingNumber("-0");
    EXPECT_TRUE(std::signbit(value));
    EXPECT_FALSE(value < 0);
}

TEST(LeadingNumber, NumbersBeyondADoubleBecomeInfinityAndFailWhenRounded) {
    EXPECT_EQ(LeadingNumber("1e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(LeadingNumber("-1e400"), -std::numeric_limits<double>::infinity());
    // A 401-digit integer also overflows to infinity, not only an exponent.
    EXPECT_EQ(LeadingNumber("1" + std::string(400, '0')), std::numeric_limits<double>::infinity());
    EXPECT_THROW(RoundToLong(LeadingNumber("1e400")), ArithmeticOverflow);
}

TEST(IsWhole, ComparesWithTheFloor) {
    EXPECT_TRUE(IsWhole(LeadingNumber("2.0")));
    EXPECT_TRUE(IsWhole(LeadingNumber("1e2")));
    EXPECT_TRUE(IsWhole(100));
    EXPECT_FALSE(IsWhole(LeadingNumber("0.5")));
    EXPECT_FALSE(IsWhole(2.5));
    // FloorOf rounds toward negative infinity: -1.5 gives -2, not -1.
    EXPECT_EQ(FloorOf(-1.5), -2);
}

struct RoundCase {
    double x;
    std::int32_t expected;
};

class RoundToLongTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundToLongTest, RoundsToNearestTiesToEven) {
    EXPECT_EQ(RoundToLong(GetParam().x), GetParam().expected) << GetParam().x;
}

// Ties go to the even neighbour: 0.5 gives 0, 1.5 and 2.5 both give 2. -2147483648.5 rounds to the
// even -2147483648 and stays in range, while 2147483647.5 would round to 2147483648 and fails
// below.
INSTANTIATE_TEST_SUITE_P(Rows, RoundToLongTest,
                         ::testing::Values(RoundCase{0.5, 0}, RoundCase{1.5, 2}, RoundCase{2.5, 2},
                                           RoundCase{3.5, 4}, RoundCase{-0.5, 0},
                                           RoundCase{-1.5, -2}, RoundCase{0.49, 0},
                                           RoundCase{0.51, 1}, RoundCase{2147483647, 2147483647},
                                           RoundCase{2147483647.4, 2147483647},
                                           RoundCase{-2147483648.0, -2147483647 - 1},
                                           RoundCase{-2147483648.4, -2147483647 - 1},
                                           RoundCase{-2147483648.5, -2147483647 - 1}));

TEST(RoundToLong, FailsOutsideInt32AndOnNonFiniteValues) {
    for (double x :
         {2147483648.0, 2147483647.5, -2147483649.0, -2147483649.5,
          std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
          std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_THROW(RoundToLong(x), ArithmeticOverflow) << x;
    }
    try {
        RoundToLong(2147483648.0);
    } catch (const ArithmeticOverflow& overflow) {
        // value() carries the rejected number as text, without a decimal part.
        EXPECT_EQ(overflow.value(), "2147483648");
    }
}

TEST(CheckedAdd, AddsWithinInt32AndFailsBeyond) {
    EXPECT_EQ(CheckedAdd(2147483646, 1), 2147483647);
    EXPECT_EQ(CheckedAdd(-2147483647, -1), -2147483647 - 1);
    EXPECT_EQ(CheckedAdd(620, -620), 0);
    EXPECT_THROW(CheckedAdd(2147483647, 1), ArithmeticOverflow);
    EXPECT_THROW(CheckedAdd(-2147483647 - 1, -1), ArithmeticOverflow);
}

TEST(NumberText, SignSlotHasABlankOrMinusAndPlainHasNeither) {
    // SignSlotText puts a blank where a minus would go, so plus and minus figures take the same
    // width; PlainNumberText adds only the minus.
    EXPECT_EQ(SignSlotText(0), " 0");
    EXPECT_EQ(SignSlotText(1000), " 1000");
    EXPECT_EQ(SignSlotText(-5), "-5");
    EXPECT_EQ(SignSlotText(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(PlainNumberText(0), "0");
    EXPECT_EQ(PlainNumberText(440), "440");
    EXPECT_EQ(PlainNumberText(-12), "-12");
    EXPECT_EQ(PlainNumberText(-2147483647 - 1), "-2147483648");
    EXPECT_EQ("「予算は " + SignSlotText(1000), "「予算は  1000");
}

}  // namespace
}  // namespace minaton
