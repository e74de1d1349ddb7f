/*
 * Walks the text one sequence at a time: the lead byte sets the length, and the decoded code point
 * is checked once its continuation bytes are in. Empty text passes.
 */
#pragma once
// For fuzz targets: whether text is valid UTF-8 (no overlong forms, surrogates or stray bytes).
#include <string_view>

namespace ombrix::fuzzing {

inline bool validUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80                    ? 1
                             : lead >= 0xC2 && lead <= 0xDF ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
        if (length == 0 || i + length > text.size()) return false;
        // A single byte is taken whole, since the mask would cut 0x41 to 0x01; for E2 it is 0x7F
        // >> 3 = 0x0F, leaving 2.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            c = (c << 6) | (next & 0x3F);
        }
        // E0 80 80 decodes to 0, below 0x800, so it is refused.
        const char32_t minimum = length == 2 ? 0x80 : length == 3 ? 0x800 : length == 4 ? 0x10000 : 0;
        if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

} // namespace ombrix::fuzzing
