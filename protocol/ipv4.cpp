/*
 * Turns addresses into dotted text and back, and masks into prefix lengths. The reader takes each
 * number off the front of one view and checks the dots between them, so anything left after the
 * fourth number refuses the text.
 */
#include "protocol/ipv4.h"

namespace ombrix::protocol {
namespace {

// A run of one to five decimal digits at the front, taken off; nullopt when there is none.
std::optional<unsigned> takeDecimal(std::string_view& text) {
    std::size_t length = 0;
    unsigned value = 0;
    // A sixth digit is read only to refuse the run: "00010" is 10, "000010" is nullopt.
    while (length < text.size() && length < 6 && text[length] >= '0' && text[length] <= '9') {
        value = value * 10 + static_cast<unsigned>(text[length] - '0');
        ++length;
    }
    if (length == 0 || length == 6) return std::nullopt;
    text.remove_prefix(length);
    return value;
}

} // namespace

std::string ipv4Text(const Ipv4& address) {
    std::string text;
    for (std::size_t i = 0; i < address.size(); ++i) {
        if (i > 0) text += '.';
        text += std::to_string(address[i]);
    }
    return text;
}

Ipv4Reading readIpv4(std::string_view text) {
    Ipv4 address{};
    for (std::size_t i = 0; i < address.size(); ++i) {
        if (i > 0) {
            if (text.empty() || text.front() != '.') return {};
            text.remove_prefix(1);
        }
        const auto value = takeDecimal(text);
        if (!value) return {};
        if (*value > 255) return {std::nullopt, *value};
        address[i] = static_cast<std::uint8_t>(*value);
    }
    if (!text.empty()) return {};
    return {address, std::nullopt};
}

std::optional<unsigned> prefixLength(const Ipv4& mask) {
    for (unsigned bits = 0; bits <= 32; ++bits) {
        if (prefixMask(bits) == mask) return bits;
    }
    return std::nullopt;
}

} // namespace ombrix::protocol
