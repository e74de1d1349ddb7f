/*
 * Reads and writes two one-line text files in the data folder, one for a path and one for a window
 * frame. Both writers go through keepLine, and both readers check the whole line before they trust
 * it. A file that does not pass gives nullopt, the same as no file, so callers need no separate
 * error path for reading.
 */
#include "presenter/remembered_site.h"

#include "files/replaced_file.h"
#include "protocol/latin1.h"
#include "text/shown_text.h"

#include <charconv>
#include <fstream>

namespace ombrix::presenter {
namespace {

constexpr const char* KeptIn = "site-file";
constexpr const char* WindowKeptIn = "site-window";
constexpr int FarthestPixel = 1 << 20;    // farther than any screen: no frame this program kept
constexpr std::size_t LongestPath = 4096; // bytes of UTF-8: more is no path this program kept

// One line kept in the file `name` of `dataFolder` (made when missing), replaced whole.
bool keepLine(const std::filesystem::path& dataFolder, const char* name, const std::string& line, std::string& why) {
    // The error is not looked at here: a folder that could not be made shows up as a file that
    // does not open.
    std::error_code error;
    std::filesystem::create_directories(dataFolder, error);
    files::ReplacedFile file(dataFolder / name);
    if (!file.opened()) {
        why = "cannot write in " + text::pathText(dataFolder);
        return false;
    }
    file.stream() << line << '\n';
    return file.commit(why);
}

} // namespace

std::optional<std::filesystem::path> rememberedSiteFile(const std::filesystem::path& dataFolder) {
    std::ifstream file(dataFolder / KeptIn, std::ios::binary);
    if (!file) return std::nullopt;
    // Room for the longest path and a two-byte line end; gcount then gives what was really read.
    std::string line(LongestPath + 2, '\0');
    file.read(line.data(), static_cast<std::streamsize>(line.size()));
    line.resize(static_cast<std::size_t>(file.gcount()));
    if (!line.ends_with('\n')) return std::nullopt; // cut short, or too long
    line.pop_back();
    if (line.ends_with('\r')) line.pop_back(); // written on a system that ends lines so
    // The length 3 is needed, since without it the '\0' would end the set. A '\n' still inside
    // means a second line.
    if (line.empty() || line.find_first_of(std::string("\n\r\0", 3)) != std::string::npos) return std::nullopt;
    if (!protocol::isValidUtf8(line)) return std::nullopt;
    // From char8_t the path is read as UTF-8, from plain char it would go through the system's
    // code page on Windows.
    return std::filesystem::path(std::u8string(line.begin(), line.end()));
}

bool rememberSiteFile(const std::filesystem::path& dataFolder, const std::filesystem::path& site, std::string& why) {
    const std::u8string utf8 = site.u8string();
    // Checked before keepLine, so that a refused path leaves the one kept earlier in place.
    if (utf8.empty() || utf8.size() > LongestPath || utf8.find_first_of(u8"\n\r") != std::u8string::npos) {
        why = "the site file's path cannot be kept: " + text::pathText(site);
        return false;
    }
    return keepLine(dataFolder, KeptIn, std::string(utf8.begin(), utf8.end()), why);
}

std::optional<design::Rect> rememberedSiteWindow(const std::filesystem::path& dataFolder) {
    std::ifstream file(dataFolder / WindowKeptIn, std::ios::binary);
    std::string line;
    if (!file || !std::getline(file, line) || line.size() > 64) return std::nullopt;
    if (line.ends_with('\r')) line.pop_back();
    int values[4] = {};
    const char* at = line.data();
    const char* end = line.data() + line.size();
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (at == end || *at != ' ') return std::nullopt;
            ++at;
        }
        // from_chars skips no blanks, so "10 20 800 600" passes and a doubled space fails. A
        // number too big for int sets the error.
        const auto [next, error] = std::from_chars(at, end, values[i]);
        if (error != std::errc() || values[i] < -FarthestPixel || values[i] > FarthestPixel) return std::nullopt;
        at = next;
    }
    // Left and top may be negative, as on a screen left of the main one; width and height may not.
    if (at != end || values[2] <= 0 || values[3] <= 0) return std::nullopt;
    return design::Rect{values[0], values[1], values[2], values[3]};
}

bool rememberSiteWindow(const std::filesystem::path& dataFolder, const design::Rect& frame, std::string& why) {
    return keepLine(dataFolder, WindowKeptIn,
                    std::to_string(frame.left) + ' ' + std::to_string(frame.top) + ' ' + std::to_string(frame.width) +
                        ' ' + std::to_string(frame.height),
                    why);
}

} // namespace ombrix::presenter
