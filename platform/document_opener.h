#pragma once
// Hands a page the program saved to the desktop, which shows it in the user's browser (Linux: the
// desktop's handler for the file, as xdg-open finds it; Windows: the shell's open of the path).
// Separate from the web-page opener, which takes only a terminal's address.
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

namespace ombrix::platform {

class DocumentOpener {
public:
    virtual ~DocumentOpener() = default;
    // True when the file was handed on (not whether a page showed).
    virtual bool open(const std::filesystem::path& file) = 0;
};

// The only files an opener hands on: a page the program wrote, that is an existing regular file
// named by a full path and ending in ".html" or ".htm". Whatever else a path might name (a
// program, a shortcut, a folder, a name a handler could take for an option) is never opened.
inline bool isOpenableDocument(const std::filesystem::path& file) {
    if (!file.is_absolute()) return false;
    std::u8string extension = file.extension().u8string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char8_t c) { return c >= u8'A' && c <= u8'Z' ? static_cast<char8_t>(c + 32) : c; });
    if (extension != u8".html" && extension != u8".htm") return false;
    std::error_code error;
    return std::filesystem::is_regular_file(file, error);
}

} // namespace ombrix::platform
