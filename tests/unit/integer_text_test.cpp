/*
 * Pins down which texts count as a 32-bit field number. Two tables drive `readFieldNumber`, which
 * yields nothing on refusal, and the last test goes through `fieldNumber`, which returns the value
 * or throws.
 */
#include "protocol/integer_text.h"

#include <gtest/gtest.h>

namespace ombrix {
namespace {

TEST(FieldNumber, AcceptedForms) {
    // Hex digits give the 32-bit pattern, so `$FFFFFFFF` is -1, while decimals must fit the signed
    // range.
    const std::vector<std::pair<std::string, std::int32_t>> cases = {
        {"0", 0},
        {"7", 7},
        {"007", 7},
        {"00", 0},
        {"  42", 42},
        {"-1", -1},
        {"+5", 5},
        {"-0", 0},
        {"$1F", 31},
        {"x1f", 31},
        {"X10", 16},
        {"0x1F", 31},
        {"0XfF", 255},
        {"$FFFFFFFF", -1},
        {"0x80000000", INT32_MIN},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"$000000001", 1},
        {"300", 300},
        {"65536", 65536},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(protocol::readFieldNumber(text), value) << '"' << text << '"';
    }
}

TEST(FieldNumber, RefusedForms) {
    // Blanks may only lead, a sign cannot precede a hex prefix, and `$100000000` needs 33 bits.
    const std::vector<std::string> cases = {
        "",           " ",           "   ",        "-",   "+",    "$",   "x",   "0x",  "7 ",   "7a",  "a7", "1.5",
        "2147483648", "-2147483649", "$100000000", "-$1", "+0x1", "-x1", "1 2", "\t7", "0x-1", "--1", "１",
    };
    for (const auto& text : cases) {
        EXPECT_FALSE(protocol::readFieldNumber(text)) << '"' << text << '"';
    }
}

TEST(FieldNumber, RefusalRaisesTheConversionErrorWithTheWholeText) {
    try {
        // The leading blank is legal; the `a` causes the refusal.
        protocol::fieldNumber(" 7a");
        FAIL() << "no error raised";
    } catch (const protocol::FieldNumberError& e) {
        EXPECT_STREQ(e.what(), "' 7a' is not a valid integer value");
    }
    EXPECT_EQ(protocol::fieldNumber("$1F"), 31);
}

} // namespace
} // namespace ombrix
