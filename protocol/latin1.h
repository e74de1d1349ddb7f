#pragma once
// The terminals' texts are 8-bit: each byte read as the character of the same number (Latin-1),
// in UTF-8, wherever such a text leaves the program (outputs, files).
#include <string>
#include <string_view>

namespace ombrix::protocol {

inline std::string utf8FromLatin1(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (unsigned char byte : bytes) {
        if (byte < 0x80) {
            text += static_cast<char>(byte);
        } else {
            text += static_cast<char>(0xC0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

} // namespace ombrix::protocol
