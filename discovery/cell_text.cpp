/*
 * Converts IPv4 and MAC addresses to text and back. The writers give one fixed form, while the
 * readers accept a few spellings and refuse everything else through an empty result rather than an
 * exception. readAddress consumes its view from the front, number by number; parseMac first
 * gathers the bare digits and converts them only once the whole text has passed.
 */
#include "discovery/cell_text.h"

#include <cctype>
#include <string>

namespace ombrix::discovery {
namespace {

// A run of one to five decimal digits at the front, taken off; nullopt when there is none.
std::optional<unsigned> takeDecimal(std::string_view& text) {
    std::size_t length = 0;
    unsigned value = 0;
    // Reading goes on to a sixth digit only to recognise a run that is too long: "12345" ends at
    // length 5 and is taken, "123456" reaches 6 and is refused. Six digits cannot overflow the
    // value.
    while (length < text.size() && length < 6 && text[length] >= '0' && text[length] <= '9') {
        value = value * 10 + static_cast<unsigned>(text[length] - '0');
        ++length;
    }
    if (length == 0 || length == 6) return std::nullopt;
    text.remove_prefix(length);
    return value;
}

} // namespace

std::string addressText(const protocol::Ipv4& address) {
    std::string text;
    for (std::size_t i = 0; i < address.size(); ++i) {
        if (i > 0) text += '.';
        text += std::to_string(address[i]);
    }
    return text;
}

std::string macText(const protocol::MacAddress& mac) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < mac.size(); ++i) {
        if (i > 0) text += ' ';
        text += Digits[mac[i] >> 4];
        text += Digits[mac[i] & 0x0F];
    }
    return text;
}

AddressReading readAddress(std::string_view text) {
    protocol::Ipv4 address{};
    for (std::size_t i = 0; i < address.size(); ++i) {
        if (i > 0) {
            if (text.empty() || text.front() != '.') return {};
            text.remove_prefix(1);
        }
        const auto value = takeDecimal(text);
        if (!value) return {};
        // Returns before the rest is looked at, so "10.0.300.x" reports 300 although its last part
        // is no number.
        if (*value > 255) return {std::nullopt, *value};
        address[i] = static_cast<std::uint8_t>(*value);
    }
    // Text left after the fourth number, such as a fifth one, refuses the whole address.
    if (!text.empty()) return {};
    return {address, std::nullopt};
}

std::optional<protocol::MacAddress> parseMac(std::string_view text) {
    std::string digits;
    std::optional<char> separator;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (std::isxdigit(static_cast<unsigned char>(c))) {
            digits += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            continue;
        }
        // Separators stand between whole bytes, and one text uses one kind.
        const bool betweenBytes = digits.size() % 2 == 0 && !digits.empty() && i + 1 < text.size();
        // An odd digit count means a byte is half read, so "0:00" fails at its colon; a separator
        // at the very start or end fails too.
        if ((c != ':' && c != '-' && c != ' ') || !betweenBytes || (separator && *separator != c)) return std::nullopt;
        separator = c;
    }
    if (digits.size() != 12) return std::nullopt;
    // Twelve digits and five separators make 17 characters, so "000E-C6A1-02FF", with 14, is
    // refused.
    if (separator && text.size() != 17) return std::nullopt;
    protocol::MacAddress mac{};
    for (std::size_t i = 0; i < mac.size(); ++i) {
        mac[i] = static_cast<std::uint8_t>(std::stoi(digits.substr(2 * i, 2), nullptr, 16));
    }
    return mac;
}

} // namespace ombrix::discovery
