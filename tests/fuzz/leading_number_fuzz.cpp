// LeadingNumber never fails, never gives NaN, and reads only the number at the start of a text:
// what follows the number, or a blank before it, changes nothing.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/numbers.h"

namespace {
bool Same(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;  // also tells -0 from 0
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const double value = minaton::LeadingNumber(text);
    if (std::isnan(value)) std::abort();
    if (!Same(value, minaton::LeadingNumber(text + "x"))) std::abort();
    if (!Same(value, minaton::LeadingNumber(" " + text))) std::abort();
    if (!Same(value, minaton::LeadingNumber("\xE3\x80\x80" + text)))
        std::abort();  // ideographic space
    if (std::isfinite(value) && minaton::IsWhole(value) && std::fabs(value) < 2e9) {
        (void)minaton::RoundToLong(value);
    }
    return 0;
}
