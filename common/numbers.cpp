/*
 * Turns typed text into numbers and back: LeadingNumber folds the text, then copies the sign,
 * digits and exponent it recognises into a plain literal for std::from_chars; RoundToLong and
 * CheckedAdd throw ArithmeticOverflow instead of leaving int32.
 */
#include "common/numbers.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace minaton {

ArithmeticOverflow::ArithmeticOverflow(std::string value)
    : std::runtime_error("arithmetic overflow: " + value), value_(std::move(value)) {}

namespace {

// Folds the input-method forms of number characters to ASCII and drops every kind of blank,
// so that "１２" typed with the input method on is read as 12 rather than 0.
std::string FoldNumberText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == ' ' || c == '\t' || c == '\n') {
            ++i;
            continue;
        }
        if (c == 0xE3 && text.substr(i, 3) == "\xE3\x80\x80") {  // U+3000 ideographic space
            i += 3;
            continue;
        }
        // Checks that all three bytes exist before reading the third; a sequence matching nothing
        // below is copied on unchanged, byte by byte.
        if (c == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBC) {
            const auto last = static_cast<unsigned char>(text[i + 2]);
            if (last >= 0x90 && last <= 0x99) {  // U+FF10..U+FF19 full-width digits
                out.push_back(static_cast<char>('0' + (last - 0x90)));
                i += 3;
                continue;
            }
            // The full-width point, plus and minus; zero means no match.
            const char folded = last == 0x8E ? '.' : last == 0x8B ? '+' : last == 0x8D ? '-' : 0;
            if (folded != 0) {
                out.push_back(folded);
                i += 3;
                continue;
            }
        }
        if (c == 0xE2 && text.substr(i, 3) == "\xE2\x88\x92") {  // U+2212 minus sign
            out.push_back('-');
            i += 3;
            continue;
        }
        out.push_back(static_cast<char>(c));
        ++i;
    }
    return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

double LeadingNumber(std::string_view utf8Text) {
    const std::string s = FoldNumberText(utf8Text);
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    std::string mantissa;
    std::size_t integerDigits = 0;
    while (i < s.size() && IsDigit(s[i])) mantissa.push_back(s[i++]), ++integerDigits;
    std::size_t fractionDigits = 0;
    // A point counts only with a digit after it, so "12." reads 12 and the point stays out of the
    // literal.
    if (i + 1 < s.size() && s[i] == '.' && IsDigit(s[i + 1])) {
        mantissa.push_back(s[i++]);
        while (i < s.size() && IsDigit(s[i])) mantissa.push_back(s[i++]), ++fractionDigits;
    }
    // No digits, as in "abc" or a lone "-", gives 0.
    if (integerDigits + fractionDigits == 0) return 0.0;

    // Exponent, counted only when digits follow the letter (and its sign).
    long long exponent = 0;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        std::size_t j = i + 1;
        bool exponentNegative = false;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponentNegative = s[j++] == '-';
        // "12e" or "12e+" keeps exponent 0, so the letter is ignored and 12 is read.
        if (j < s.size() && IsDigit(s[j])) {
            for (; j < s.size() && IsDigit(s[j]); ++j) {
                // Stops growing once it reaches 100000000, so the exponent stays below 10^9 and
                // the later arithmetic cannot overflow.
                if (exponent < 100000000) exponent = exponent * 10 + (s[j] - '0');
            }
            if (exponentNegative) exponent = -exponent;
        }
    }

    // The literal always carries an exponent, as in "12.5e0" for "12.5".
    const std::string literal = mantissa + "e" + std::to_string(exponent);
    double value = 0.0;
    const auto [end, error] =
        std::from_chars(literal.data(), literal.data() + literal.size(), value);
    (void)end;
    // from_chars leaves value unchanged on this error, so it is set here from the decimal position
    // of the first significant digit.
    if (error == std::errc::result_out_of_range) {
        // Decide between overflow and underflow from the decimal magnitude.
        long long magnitude = exponent;
        const std::size_t firstNonZero = mantissa.find_first_not_of("0.");
        if (firstNonZero == std::string::npos) {
            value = 0.0;
        } else {
            const std::size_t point = mantissa.find('.');
            const long long pointAt =
                static_cast<long long>(point == std::string::npos ? mantissa.size() : point);
            // "12e400": point after two digits, first digit at 0, magnitude 402, infinity;
            // "0.001e-400": -400 + 1 - 4 = -403, zero.
            magnitude += pointAt - static_cast<long long>(firstNonZero);
            value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        }
    }
    // The sign goes on last, so infinity and zero take it too.
    return negative ? -value : value;
}

double FloorOf(double x) { return std::floor(x); }

// Infinities count as whole, since floor leaves them unchanged; NaN never does.
bool IsWhole(double x) { return x == FloorOf(x); }

namespace {
std::string DoubleText(double x) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, x);
    return std::string(buffer, result.ptr);
}
}  // namespace

std::int32_t RoundToLong(double x) {
    if (!std::isfinite(x)) throw ArithmeticOverflow(DoubleText(x));
    const double rounded = std::nearbyint(x);  // default rounding mode: ties to even
    // The bound is checked after rounding: 2147483647.4 passes, 2147483647.6 throws.
    if (rounded < -2147483648.0 || rounded > 2147483647.0) throw ArithmeticOverflow(DoubleText(x));
    return static_cast<std::int32_t>(rounded);
}

std::int32_t CheckedAdd(std::int32_t a, std::int32_t b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    if (sum < std::numeric_limits<std::int32_t>::min() ||
        sum > std::numeric_limits<std::int32_t>::max()) {
        throw ArithmeticOverflow(std::to_string(sum));
    }
    return static_cast<std::int32_t>(sum);
}

namespace {
std::string DigitsOf(std::int64_t n) {
    const std::uint64_t magnitude =
        n < 0 ? static_cast<std::uint64_t>(-(n + 1)) + 1 : static_cast<std::uint64_t>(n);
    return std::to_string(magnitude);
}
}  // namespace

std::string SignSlotText(std::int64_t n) { return (n < 0 ? "-" : " ") + DigitsOf(n); }

std::string PlainNumberText(std::int32_t n) { return (n < 0 ? "-" : "") + DigitsOf(n); }

}  // namespace minaton
