/*
 * Reads a MAC by gathering its hex digits and checking separators on the way, then turns the
 * twelve digits into bytes two at a time.
 */
#include "cli/mac_text.h"

#include <cctype>
#include <string>

namespace ombrix::cli {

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
        // A separator may not come first, last or within a byte, so 0:00ec6a102ff fails at its
        // colon.
        if ((c != ':' && c != '-' && c != ' ') || !betweenBytes || (separator && *separator != c)) return std::nullopt;
        separator = c;
    }
    if (digits.size() != 12) return std::nullopt;
    // Twelve digits and five separators make 17 characters; 000ec6:a102ff has 13 and is refused.
    if (separator && text.size() != 17) return std::nullopt;
    protocol::MacAddress mac{};
    for (std::size_t i = 0; i < mac.size(); ++i) {
        mac[i] = static_cast<std::uint8_t>(std::stoi(digits.substr(2 * i, 2), nullptr, 16));
    }
    return mac;
}

} // namespace ombrix::cli
