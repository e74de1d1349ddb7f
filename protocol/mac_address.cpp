/*
 * Writes hardware addresses as spaced hexadecimal and reads a six-byte address back from separated
 * or bare digits. The parser keeps a running count of digits, which places each digit in its byte,
 * tells whether a separator may stand at this point, and shows at the end whether the address is
 * complete.
 */
#include "protocol/mac_address.h"

namespace ombrix::protocol {
namespace {

std::optional<std::uint8_t> hexDigit(char c) {
    if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
    return std::nullopt;
}

} // namespace

std::string hardwareAddressText(ByteView bytes) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) text += ' ';
        text += Digits[bytes[i] >> 4];
        text += Digits[bytes[i] & 0x0F];
    }
    return text;
}

std::optional<MacAddress> parseMac(std::string_view text) {
    MacAddress mac{};
    std::size_t digits = 0;
    std::optional<char> separator;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (const auto digit = hexDigit(c)) {
            // A thirteenth digit must be refused before it is stored, as digits / 2 would then be
            // 6, past the last byte.
            if (digits == 12) return std::nullopt;
            // The second digit pushes the first into the high half: "0" then "E" gives 0x0E, "C"
            // then "6" gives 0xC6.
            mac[digits / 2] = static_cast<std::uint8_t>(mac[digits / 2] << 4 | *digit);
            ++digits;
            continue;
        }
        // Separators stand between whole bytes, and one text uses one kind.
        const bool betweenBytes = digits % 2 == 0 && digits != 0 && i + 1 < text.size();
        if ((c != ':' && c != '-' && c != ' ') || !betweenBytes || (separator && *separator != c)) return std::nullopt;
        separator = c;
    }
    if (digits != 12) return std::nullopt;
    if (separator && text.size() != 17) return std::nullopt;
    return mac;
}

} // namespace ombrix::protocol
