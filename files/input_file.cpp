/*
 * Reads a file in one bounded step; both public forms share one reader and differ in how they name
 * the path in messages.
 */
#include "files/input_file.h"

#include "files/csv_file.h"
#include "text/shown_text.h"

#include <cerrno>
#include <fstream>
#include <system_error>

namespace ombrix::files {

namespace {

// `shown` names the file in the messages.
std::optional<std::string> readNamed(const std::filesystem::path& path, const std::string& shown, std::string& why) {
    // Cleared first, so that a nonzero value after a failed open is not left from an earlier call.
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        // The system's reason (no such file, permission denied) is what the reader can act on.
        const int error = errno;
        // The code was copied above because building this text may change errno.
        why = "cannot read " + shown;
        if (error != 0) why += ": " + text::oneLine(std::generic_category().message(error));
        return std::nullopt;
    }
    // One byte beyond the limit tells the cases apart: 1,048,576 bytes pass, while a larger file
    // fills all 1,048,577.
    std::string text(MaxCsvBytes + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    if (text.size() > MaxCsvBytes) {
        why = shown + " is larger than " + std::to_string(MaxCsvBytes / 1024) + " KiB";
        return std::nullopt;
    }
    return text;
}

} // namespace

std::optional<std::string> readWholeFile(const std::string& path, std::string& why) {
    return readNamed(std::filesystem::path(path), text::bytesText(path), why);
}

std::optional<std::string> readWholeFile(const std::filesystem::path& path, std::string& why) {
    return readNamed(path, text::pathText(path), why);
}

} // namespace ombrix::files
