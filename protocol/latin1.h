#pragma once
// The terminals' texts are 8-bit: each byte read as the character of the same number (Latin-1),
// in UTF-8, wherever such a text leaves the program (outputs, files), and read back from UTF-8 to
// the same bytes.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ombrix::protocol {

std::string utf8FromLatin1(std::string_view bytes);

// The length of the valid UTF-8 sequence at the front of the text and its code point; 0 when the
// front is not one (a stray byte, an overlong form, a surrogate).
std::size_t utf8SequenceAt(std::string_view text, char32_t& codePoint);

bool isValidUtf8(std::string_view text);

// A text rewritten character by character: each valid UTF-8 sequence goes to `character` with its
// code point and its bytes, each byte that starts none goes to `stray`; what they return is
// appended, in order.
template <typename Character, typename Stray>
std::string rewrittenUtf8(std::string_view utf8, Character character, Stray stray) {
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        char32_t c = 0;
        const std::size_t length = utf8SequenceAt(utf8, c);
        if (length == 0) {
            out += stray(static_cast<unsigned char>(utf8.front()));
            utf8.remove_prefix(1);
            continue;
        }
        out += character(c, utf8.substr(0, length));
        utf8.remove_prefix(length);
    }
    return out;
}

// The Latin-1 bytes of a valid UTF-8 text. Where it cannot be read so, `refused` holds the first
// character (its UTF-8 bytes) above U+00FF, or the first byte of a sequence that is not UTF-8.
struct Latin1Reading {
    std::string bytes;
    std::optional<std::string> refused;
};
Latin1Reading latin1FromUtf8(std::string_view utf8);

} // namespace ombrix::protocol
