/*
 * Checks the number helpers. LeadingNumber reads the number a text starts with, skipping blanks
 * anywhere and accepting full-width forms and D or E exponents. IsWhole and FloorOf judge
 * fractions, RoundToLong rounds ties to even into int32, CheckedAdd adds within int32, and two
 * text forms write an int32 back. Out-of-range results throw ArithmeticOverflow, which carries the
 * rejected value as text.
 */
#include "common/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/named_rows.h"

namespace minaton {
namespace {

struct LeadingCase {
    const char* name;
    const char* text;
    double expected;
};

class LeadingNumberTest : public ::testing::TestWithParam<LeadingCase> {};

TEST_P(LeadingNumberTest, ReadsTheNumberTheTextStartsWith) {
    const LeadingCase& row = GetParam();
    EXPECT_EQ(LeadingNumber(row.text), row.expected) << "text: [" << row.text << "]";
}

// Worked rows: " 1 2 " gives 12 because inner blanks are skipped, "1,000" stops at the comma, and
// "1e" or "1e+" ignore an exponent with no digits. "￥100" gives 0 because the text does not start
// with a number, and "1e-400" underflows to 0.
INSTANTIATE_TEST_SUITE_P(
    Rows, LeadingNumberTest,
    ::testing::Values(
        LeadingCase{"digits", "12", 12}, LeadingCase{"blanks around and inside", " 1 2 ", 12},
        LeadingCase{"a blank as thousands gap", "1 000", 1000},
        LeadingCase{"a unit after", "3個", 3}, LeadingCase{"a fraction", "2.5", 2.5},
        LeadingCase{"no digit before the point", ".5", 0.5}, LeadingCase{"minus zero", "-0", 0},
        LeadingCase{"a comma ends it", "1,000", 1},
        LeadingCase{"a second point ends it", "1.2.3", 1.2}, LeadingCase{"an exponent", "1e2", 100},
        LeadingCase{"an exponent letter alone", "1e", 1},
        LeadingCase{"an exponent sign alone", "1e+", 1}, LeadingCase{"a sign alone", "-", 0},
        LeadingCase{"a point alone", ".", 0}, LeadingCase{"letters", "abc", 0},
        LeadingCase{"empty", "", 0}, LeadingCase{"tab and line feed", "\t1\n5", 15},
        LeadingCase{"plus sign", "+7", 7}, LeadingCase{"negative fraction", "-2.5", -2.5},
        LeadingCase{"a point without digits after", "2.", 2},
        LeadingCase{"exponent letter D", "1D3", 1000},
        LeadingCase{"exponent letter d with a sign", "1d-2", 0.01},
        LeadingCase{"exponent letter E with a plus", "5E+1", 50},
        LeadingCase{"a yen sign first", "￥100", 0}, LeadingCase{"yen after", "100円", 100},
        LeadingCase{"too small for a double", "1e-400", 0},
        // The input method's forms count like the half-width ones.
        LeadingCase{"full-width digits", "１２", 12},
        LeadingCase{"full-width point", "２．５", 2.5}, LeadingCase{"full-width minus", "－３", -3},
        LeadingCase{"full-width plus", "＋４", 4}, LeadingCase{"minus sign", "−1", -1},
        LeadingCase{"ideographic spaces", "　１　０", 10},
        LeadingCase{"a comma between full-width digits", "１,０００", 1},
        LeadingCase{"full-width digit and unit", "３個", 3}),
    testing::RowName());

// -0 keeps its sign bit yet compares equal to zero, so a below-zero check lets it through; the
// category screen accepts "-0" the same way.
TEST(LeadingNumber, NegativeZeroIsNotBelowZero) {
    const double value = LeadingNumber("-0");
    EXPECT_TRUE(std::signbit(value));
    EXPECT_FALSE(value < 0);
}

// Parsing never fails on size; the infinity is rejected only later, by RoundToLong.
TEST(LeadingNumber, NumbersBeyondADoubleBecomeInfinityAndFailWhenRounded) {
    EXPECT_EQ(LeadingNumber("1e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(LeadingNumber("-1e400"), -std::numeric_limits<double>::infinity());
    // A 401-digit integer overflows to infinity just as an exponent does.
    EXPECT_EQ(LeadingNumber("1" + std::string(400, '0')), std::numeric_limits<double>::infinity());
    EXPECT_THROW(RoundToLong(LeadingNumber("1e400")), ArithmeticOverflow);
}

TEST(IsWhole, ComparesWithTheFloor) {
    EXPECT_TRUE(IsWhole(LeadingNumber("2.0")));
    EXPECT_TRUE(IsWhole(LeadingNumber("1e2")));
    EXPECT_TRUE(IsWhole(100));
    EXPECT_FALSE(IsWhole(LeadingNumber("0.5")));
    EXPECT_FALSE(IsWhole(2.5));
    // FloorOf rounds toward minus infinity, so -1.5 gives -2, not -1.
    EXPECT_EQ(FloorOf(-1.5), -2);
}

struct RoundCase {
    const char* name;
    double x;
    std::int32_t expected;
};

class RoundToLongTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundToLongTest, RoundsToNearestTiesToEven) {
    EXPECT_EQ(RoundToLong(GetParam().x), GetParam().expected) << GetParam().x;
}

// Near the limits, 2147483647.4 rounds down into range, and -2147483648.5 ties to the even
// -2147483648, so both succeed.
INSTANTIATE_TEST_SUITE_P(
    Rows, RoundToLongTest,
    ::testing::Values(
        RoundCase{"half to even zero", 0.5, 0}, RoundCase{"one and a half up", 1.5, 2},
        RoundCase{"two and a half down", 2.5, 2}, RoundCase{"three and a half up", 3.5, 4},
        RoundCase{"minus half to zero", -0.5, 0}, RoundCase{"minus one and a half", -1.5, -2},
        RoundCase{"just below half", 0.49, 0}, RoundCase{"just above half", 0.51, 1},
        RoundCase{"largest", 2147483647, 2147483647},
        RoundCase{"down to the largest", 2147483647.4, 2147483647},
        RoundCase{"smallest", -2147483648.0, -2147483647 - 1},
        RoundCase{"up to the smallest", -2147483648.4, -2147483647 - 1},
        RoundCase{"half below the smallest, to even", -2147483648.5, -2147483647 - 1}),
    testing::RowName());

TEST(RoundToLong, FailsOutsideInt32AndOnNonFiniteValues) {
    // 2147483647.5 fails because its even neighbour 2147483648 is one past the maximum, and
    // -2147483649.5 fails likewise. NaN and both infinities fail too.
    for (double x :
         {2147483648.0, 2147483647.5, -2147483649.0, -2147483649.5,
          std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
          std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_THROW(RoundToLong(x), ArithmeticOverflow) << x;
    }
    // value() holds the rejected number as plain integer text.
    try {
        RoundToLong(2147483648.0);
    } catch (const ArithmeticOverflow& overflow) {
        EXPECT_EQ(overflow.value(), "2147483648");
    }
}

TEST(CheckedAdd, AddsWithinInt32AndFailsBeyond) {
    EXPECT_EQ(CheckedAdd(2147483646, 1), 2147483647);
    // -2147483647 - 1 is written this way because 2147483648 does not fit an int, so negating that
    // literal would not give an int. Both int32 edges are reached exactly, and one step past
    // either throws.
    EXPECT_EQ(CheckedAdd(-2147483647, -1), -2147483647 - 1);
    EXPECT_EQ(CheckedAdd(620, -620), 0);
    EXPECT_THROW(CheckedAdd(2147483647, 1), ArithmeticOverflow);
    EXPECT_THROW(CheckedAdd(-2147483647 - 1, -1), ArithmeticOverflow);
}

TEST(NumberText, SignSlotHasABlankOrMinusAndPlainHasNeither) {
    // SignSlotText puts a blank before zero and positives and a minus before negatives;
    // PlainNumberText puts nothing before non-negatives.
    EXPECT_EQ(SignSlotText(0), " 0");
    EXPECT_EQ(SignSlotText(1000), " 1000");
    EXPECT_EQ(SignSlotText(-5), "-5");
    EXPECT_EQ(SignSlotText(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(PlainNumberText(0), "0");
    EXPECT_EQ(PlainNumberText(440), "440");
    EXPECT_EQ(PlainNumberText(-12), "-12");
    EXPECT_EQ(PlainNumberText(-2147483647 - 1), "-2147483648");
    // Appended after a label that ends in a blank, the sign slot makes two blanks before 1000.
    EXPECT_EQ("「予算は " + SignSlotText(1000), "「予算は  1000");
}

}  // namespace
}  // namespace minaton
