#pragma once
// Texts from terminals and files on their way out. Their bytes are read as Latin-1, so whatever
// arrived, every output is valid UTF-8 (the same reading in every format); on a person's screen
// control characters are written visibly, so no terminal text can move the cursor, retitle the
// window or hide part of a line.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ombrix::text {

// Each byte as the character of the same number (Latin-1), in UTF-8.
std::string utf8FromBytes(std::string_view bytes);

// The characters that reorder the text around them: the embeddings and overrides U+202A to U+202E,
// the isolates U+2066 to U+2069 and the direction marks U+200E and U+200F. A door's name holding
// one could reverse the MAC or the mark written after it.
bool isDirectionControl(char32_t c);
// Such a character as every output writes it: "\u202E".
std::string directionControlText(char32_t c);

// UTF-8 text for a screen: C0 controls, DEL and C1 controls as \xHH, direction controls as \uHHHH,
// a backslash as \\, and any byte that is not part of valid UTF-8 as \xHH.
std::string visible(std::string_view utf8);

// A terminal's or a file's bytes for a screen.
inline std::string bytesText(std::string_view bytes) { return visible(utf8FromBytes(bytes)); }

// A file's path for a message, as the user's system writes it: its name in UTF-8 whatever the
// system's code page, letters of any script whole, a Windows path's backslashes single; controls
// and invalid bytes written as visible() writes them.
std::string pathText(const std::filesystem::path& path);

// Texts listed in a line: "a, b, c".
std::string joined(const std::vector<std::string>& texts, std::string_view separator = ", ");
// As a sentence lists them: "a", "a or b", "a, b or c" (`last` is "or" or "and").
std::string listedWords(const std::vector<std::string>& words, std::string_view last);

// A message on one line: each line break (the system's error texts put one between their number
// and their description) as ": ", then made visible.
std::string oneLine(std::string_view text);

// A cell a spreadsheet would evaluate (starting with =, +, -, @, tab or carriage return, after any
// blanks) gets a leading apostrophe, the standard safe form; so does each part of the text after a
// comma, semicolon or tab, where a spreadsheet opening the file with that separator begins a cell
// (the quotes around the text protect it only from the file's own separator). So that the reader
// can tell a guard from a text's own apostrophe, a part that starts with one is guarded too:
// reading takes exactly one apostrophe off the start and one after each such separator, which
// gives back every text the writer was given.
bool needsFormulaGuard(std::string_view text);
std::string formulaSafe(std::string_view text);
std::string withoutFormulaGuard(std::string_view cell);

} // namespace ombrix::text
