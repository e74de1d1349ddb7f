/*
 * Makes text fit for three uses: a screen, a spreadsheet cell and a sentence. visible, pathText
 * and oneLine all end in visibleText and differ in what they do beforehand and in whether a
 * backslash is doubled. formulaSafe and withoutFormulaGuard are a writing and reading pair built
 * on the same guard and separators, so a change to one needs the matching change in the other.
 * Nothing is kept between calls.
 */
#include "text/shown_text.h"

#include "protocol/latin1.h"
#include "session/change_words.h"

namespace ombrix::text {
namespace {

constexpr std::string_view FormulaStarts = "=+-@\t\r";
constexpr char Guard = '\'';
// Where a spreadsheet may split a line into cells when it is opened with another separator than
// the file's: the quotes around a text protect it only from the file's own.
constexpr std::string_view CellSeparators = ",;\t";

// Writes exactly `digits` digits, highest first, with leading zeros; bits above them are dropped.
// With 2 digits the shifts are 4 and 0, so 0x0A gives "0A".
void appendHex(std::string& out, unsigned value, int digits) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += Digits[(value >> shift) & 0x0F];
}

void appendEscape(std::string& out, unsigned value) {
    out += "\\x";
    appendHex(out, value, 2);
}

bool isControl(char32_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F); }

std::string visibleText(std::string_view utf8, bool doubleBackslashes) {
    const auto escaped = [](unsigned value) {
        std::string out;
        appendEscape(out, value);
        return out;
    };
    return protocol::rewrittenUtf8(
        utf8,
        [&](char32_t c, std::string_view bytes) -> std::string {
            if (isControl(c)) return escaped(static_cast<unsigned>(c));
            if (isDirectionControl(c)) return directionControlText(c);
            // Doubling keeps a literal \x1B in the text, shown as \\x1B, apart from an escaped
            // control character.
            if (c == '\\' && doubleBackslashes) return "\\\\";
            return std::string(bytes);
        },
        escaped);
}

} // namespace

bool isDirectionControl(char32_t c) {
    return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

std::string directionControlText(char32_t c) {
    std::string out = "\\u";
    appendHex(out, static_cast<unsigned>(c), 4);
    return out;
}

std::string utf8FromBytes(std::string_view bytes) { return protocol::utf8FromLatin1(bytes); }

std::string visible(std::string_view utf8) { return visibleText(utf8, true); }

std::string pathText(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return visibleText(std::string(utf8.begin(), utf8.end()), false);
}

// Line breaks must be joined first: visible would turn them into \x0A and leave none to find.
std::string oneLine(std::string_view text) { return visible(session::joinedLines(text)); }

bool needsFormulaGuard(std::string_view text) {
    if (text.starts_with(Guard)) return true; // so that reading can take every guard off
    // Only spaces are skipped, because a tab or carriage return is itself a formula start. Empty
    // or blank text finds nothing and needs no guard.
    const auto first = text.find_first_not_of(' ');
    return first != std::string_view::npos && FormulaStarts.find(text[first]) != std::string_view::npos;
}

std::string formulaSafe(std::string_view text) {
    std::string cell;
    cell.reserve(text.size() + 1);
    if (needsFormulaGuard(text)) cell += Guard;
    for (std::size_t at = 0; at < text.size(); ++at) {
        cell += text[at];
        if (CellSeparators.find(text[at]) == std::string_view::npos) continue;
        const std::string_view rest = text.substr(at + 1);
        // The part ends at the next separator, or at the end of the text when there is none.
        // "a,=1" becomes "a,'=1": the comma is copied, the part "=1" needs a guard, and the guard
        // goes in before the "=".
        if (needsFormulaGuard(rest.substr(0, rest.find_first_of(CellSeparators)))) cell += Guard;
    }
    return cell;
}

std::string withoutFormulaGuard(std::string_view cell) {
    if (cell.starts_with(Guard)) cell.remove_prefix(1);
    std::string text;
    text.reserve(cell.size());
    for (std::size_t at = 0; at < cell.size(); ++at) {
        text += cell[at];
        if (CellSeparators.find(cell[at]) != std::string_view::npos && at + 1 < cell.size() && cell[at + 1] == Guard) {
            // Steps over one guard only. In "a,''b" the second apostrophe follows no separator, so
            // it is copied and the text is "a,'b" again.
            ++at;
        }
    }
    return text;
}

std::string joined(const std::vector<std::string>& texts, std::string_view separator) {
    std::string all;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) all.append(separator); // also after an empty first text: a row keeps its columns
        all.append(texts[i]);
    }
    return all;
}

std::string listedWords(const std::vector<std::string>& words, std::string_view last) {
    std::string listed;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // The test for i > 0 keeps a single word, which is both first and last, free of the
        // connecting word.
        if (i > 0 && i + 1 == words.size()) {
            listed.append(" ").append(last).append(" ");
        } else if (i > 0) {
            listed.append(", ");
        }
        listed += words[i];
    }
    return listed;
}

} // namespace ombrix::text
