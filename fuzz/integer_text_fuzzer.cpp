// The text-to-integer conversion: never crashes, and a plain decimal it accepts means what it says.
#include "protocol/integer_text.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto value = ombrix::protocol::readFieldNumber(text);
    try {
        if (ombrix::protocol::fieldNumber(text) != value.value()) std::abort();
    } catch (const ombrix::protocol::FieldNumberError&) {
        if (value) std::abort();
    }
    // At most 18 digits fit in long long, and empty text is excluded, so std::stoll below cannot
    // throw.
    const bool plainDecimal =
        !text.empty() && text.size() < 19 && text.find_first_not_of("0123456789") == std::string::npos;
    if (plainDecimal) {
        const long long expected = std::stoll(text);
        // The limit is the largest signed 32-bit integer: 2147483647 must be read and 2147483648
        // refused. Leading zeros stay decimal, so 010 is 10.
        const bool fits = expected <= 2147483647LL;
        if (fits != value.has_value() || (fits && *value != expected)) std::abort();
    }
    return 0;
}
