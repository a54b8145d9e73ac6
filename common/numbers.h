// How typed text becomes numbers, and how numbers become text again.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace minaton {

// A value that does not fit the type it must be stored in.
class ArithmeticOverflow : public std::runtime_error {
public:
    explicit ArithmeticOverflow(std::string value);
    // The offending value as text, for the error report.
    const std::string& value() const { return value_; }

private:
    std::string value_;
};

// Reads the number a text starts with; text that is not a number counts as 0.
// Blanks, tabs and line feeds anywhere are ignored, and so is the ideographic space;
// full-width digits, point, plus and minus count as their half-width forms.
// A number beyond the range of a double gives an infinity of its sign.
double LeadingNumber(std::string_view utf8Text);

double FloorOf(double x);
bool IsWhole(double x);

// Nearest whole number, ties to even; throws ArithmeticOverflow outside int32 or when not finite.
std::int32_t RoundToLong(double x);

// Throws ArithmeticOverflow when the exact sum does not fit int32.
std::int32_t CheckedAdd(std::int32_t a, std::int32_t b);

// A number inside a message: a blank (or "-" when negative), then the digits.
std::string SignSlotText(std::int64_t n);

// A number record of a file: "-" when negative, then the digits.
std::string PlainNumberText(std::int32_t n);

}  // namespace minaton
