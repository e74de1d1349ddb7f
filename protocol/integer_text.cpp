/*
 * Reads the text of a numeric field into a signed 32-bit value. Leading spaces are dropped, then
 * the front of the text decides between hexadecimal and decimal, and the chosen parser must use up
 * all that is left. A refusal travels as nullopt until fieldNumber turns it into an exception.
 */
#include "protocol/integer_text.h"

#include <cctype>
#include <limits>

namespace ombrix::protocol {
namespace {

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }

std::optional<std::int32_t> parseHex(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : digits) {
        const int digit = hexDigitValue(c);
        if (digit < 0) return std::nullopt;
        value = value * 16 + static_cast<unsigned>(digit);
        // Checked after each digit, so the 64-bit value stays below 2^36 however long the text is,
        // and leading zeros are harmless.
        if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    }
    // The upper half of the range turns negative: "$FFFFFFFF" gives -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

std::optional<std::int32_t> parseDecimal(std::string_view digits, bool negative) {
    if (digits.empty()) return std::nullopt;
    // The negative side reaches one further: "-2147483648" is taken, "2147483648" is refused.
    const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
    std::int64_t value = 0;
    for (char c : digits) {
        if (!isDecimalDigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > limit) return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

bool startsWithHexPrefix(std::string_view text, std::size_t& prefixLength) {
    if (text.starts_with("0x") || text.starts_with("0X")) {
        prefixLength = 2;
        return true;
    }
    if (!text.empty() && (text[0] == '$' || text[0] == 'x' || text[0] == 'X')) {
        prefixLength = 1;
        return true;
    }
    return false;
}

} // namespace

FieldNumberError::FieldNumberError(const std::string& text)
    : std::runtime_error("'" + text + "' is not a valid integer value") {}

std::optional<std::int32_t> readFieldNumber(std::string_view text) {
    const std::size_t firstNonBlank = text.find_first_not_of(' ');
    // A text that is empty or all spaces leaves here, so rest[0] below exists.
    if (firstNonBlank == std::string_view::npos) return std::nullopt;
    std::string_view rest = text.substr(firstNonBlank);

    std::size_t prefixLength = 0;
    if (startsWithHexPrefix(rest, prefixLength)) {
        return parseHex(rest.substr(prefixLength));
    }
    // A sign and a hexadecimal prefix do not combine: "-$10" reaches parseDecimal, which refuses
    // the "$".
    if (rest[0] == '-' || rest[0] == '+') {
        return parseDecimal(rest.substr(1), rest[0] == '-');
    }
    return parseDecimal(rest, false);
}

std::int32_t fieldNumber(std::string_view text) {
    if (auto value = readFieldNumber(text)) return *value;
    throw FieldNumberError(std::string(text));
}

} // namespace ombrix::protocol
