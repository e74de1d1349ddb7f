#pragma once
// The only addresses a URL opener hands to the system: "http://" + four decimal numbers of 0 to
// 255 joined by "." + ":" + a decimal port of 0 to 65535, as the device table writes them.
// Anything else (a record cannot produce it) is refused, so no text from the network can make
// the shell open a file, a program or another scheme.
#include <string_view>

namespace ombrix::platform {

namespace detail {
// The decimal number at the front of text, removed from it; false when there is none or it is
// above the maximum or written with a leading zero.
inline bool takeNumber(std::string_view& text, unsigned maximum) {
    std::size_t length = 0;
    unsigned value = 0;
    while (length < text.size() && text[length] >= '0' && text[length] <= '9' && length < 5) {
        value = value * 10 + static_cast<unsigned>(text[length] - '0');
        ++length;
    }
    if (length == 0 || value > maximum || (length > 1 && text[0] == '0')) return false;
    text.remove_prefix(length);
    return true;
}
} // namespace detail

inline bool isWebPageAddress(std::string_view url) {
    constexpr std::string_view Scheme = "http://";
    if (!url.starts_with(Scheme)) return false;
    std::string_view rest = url.substr(Scheme.size());
    for (int part = 0; part < 4; ++part) {
        if (!detail::takeNumber(rest, 255)) return false;
        const char separator = part < 3 ? '.' : ':';
        if (rest.empty() || rest.front() != separator) return false;
        rest.remove_prefix(1);
    }
    return detail::takeNumber(rest, 65535) && rest.empty();
}

} // namespace ombrix::platform
