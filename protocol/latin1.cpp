/*
 * Converts between 8-bit text and UTF-8, with one strict decoder, utf8SequenceAt, behind both the
 * validity test and the reading back. Its callers take the returned length off the front of their
 * view, so they must deal with a length of 0 first or their loops would never end.
 */
#include "protocol/latin1.h"

namespace ombrix::protocol {

std::string utf8FromLatin1(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (unsigned char byte : bytes) {
        if (byte < 0x80) {
            text += static_cast<char>(byte);
        } else {
            // Two bytes are enough up to 0xFF: 0xE9 becomes C3 A9.
            text += static_cast<char>(0xC0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

std::size_t utf8SequenceAt(std::string_view text, char32_t& codePoint) {
    if (text.empty()) return 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    std::size_t length = 0;
    char32_t minimum = 0;
    // C0 and C1 could only open overlong forms of ASCII, so two-byte leads start at C2.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, codePoint = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, codePoint = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, codePoint = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    // The lead byte does not settle the range: E0 80 80 decodes to 0, below 0x800, and F4 90 80 80
    // to 0x110000. codePoint is already written by now, so it means something only when the result
    // is not 0.
    if (codePoint < minimum || codePoint > 0x10FFFF || surrogate) return 0;
    return length;
}

bool isValidUtf8(std::string_view text) {
    while (!text.empty()) {
        char32_t ignored = 0;
        const std::size_t length = utf8SequenceAt(text, ignored);
        if (length == 0) return false;
        text.remove_prefix(length);
    }
    return true;
}

Latin1Reading latin1FromUtf8(std::string_view utf8) {
    Latin1Reading reading;
    reading.bytes.reserve(utf8.size());
    while (!utf8.empty()) {
        char32_t c = 0;
        const std::size_t length = utf8SequenceAt(utf8, c);
        if (length == 0 || c > 0xFF) {
            // A character above U+00FF is reported whole, an invalid sequence by its first byte;
            // bytes keeps what was converted before it.
            reading.refused = std::string(utf8.substr(0, length == 0 ? 1 : length));
            return reading;
        }
        reading.bytes += static_cast<char>(c);
        utf8.remove_prefix(length);
    }
    return reading;
}

} // namespace ombrix::protocol
