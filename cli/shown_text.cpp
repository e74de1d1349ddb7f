/*
 * Makes text fit to print on a terminal and to store in a spreadsheet cell. visible walks UTF-8
 * one sequence at a time through sequenceAt, and turns control characters and undecodable bytes
 * into \xNN. The formula pair adds and removes a leading apostrophe.
 */
#include "cli/shown_text.h"

#include "protocol/latin1.h"

namespace ombrix::cli {
namespace {

// Leading characters that can make a spreadsheet read a cell as a formula.
constexpr std::string_view FormulaStarts = "=+-@\t\r";

// Writes two hex digits, so the value must fit a byte: 0x1B gives \x1B. Callers pass single bytes
// or controls up to 0x9F.
void appendEscape(std::string& out, unsigned value) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    out += "\\x";
    out += Digits[(value >> 4) & 0x0F];
    out += Digits[value & 0x0F];
}

// The length of the valid UTF-8 sequence at the front of text, and its code point; 0 if none.
std::size_t sequenceAt(std::string_view text, char32_t& codePoint) {
    // The cast keeps bytes from 0x80 up from turning negative where char is signed. The text must
    // not be empty.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    std::size_t length = 0;
    char32_t minimum = 0;
    // 0xC0 and 0xC1 could only begin overlong forms, so they are no lead bytes.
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
        // Each continuation byte adds six bits: C3 A9 gives 3 << 6 | 0x29 = 0xE9.
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    // Overlong forms fall below the minimum: E0 80 80 decodes to 0, under 0x800.
    if (codePoint < minimum || codePoint > 0x10FFFF || surrogate) return 0;
    return length;
}

bool isControl(char32_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F); }

} // namespace

std::string utf8FromBytes(std::string_view bytes) { return protocol::utf8FromLatin1(bytes); }

std::string visible(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        char32_t c = 0;
        const std::size_t length = sequenceAt(utf8, c);
        if (length == 0) {
            // Skips one byte only, so a valid sequence right after a bad byte is still read.
            appendEscape(out, static_cast<unsigned char>(utf8.front()));
            utf8.remove_prefix(1);
            continue;
        }
        if (isControl(c)) {
            appendEscape(out, static_cast<unsigned>(c));
        } else if (c == '\\') {
            // Doubled so that a typed \x1B cannot be mistaken for an escaped control character.
            out += "\\\\";
        } else {
            out.append(utf8.substr(0, length));
        }
        utf8.remove_prefix(length);
    }
    return out;
}

std::string formulaSafe(std::string_view text) {
    std::string cell;
    cell.reserve(text.size() + 1);
    if (!text.empty() && FormulaStarts.find(text.front()) != std::string_view::npos) cell += '\'';
    cell.append(text);
    return cell;
}

std::string withoutFormulaGuard(std::string_view cell) {
    // The apostrophe goes only when a formula character follows: '=1 becomes =1, while 'abc stays
    // whole.
    if (cell.size() >= 2 && cell.front() == '\'' && FormulaStarts.find(cell[1]) != std::string_view::npos) {
        cell.remove_prefix(1);
    }
    return std::string(cell);
}

} // namespace ombrix::cli
