// Linux: the XDG data folder, the host name, fsync.
#include "platform/user_files.h"

#include <cstdlib>
#include <unistd.h>

namespace ombrix::platform {

std::filesystem::path userDataFolder() {
    // A relative or empty value is passed over for HOME; with neither absolute, the result is an
    // empty path.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') {
        return std::filesystem::path(data) / "ombrix-search";
    }
    if (const char* home = std::getenv("HOME"); home && *home == '/') {
        return std::filesystem::path(home) / ".local" / "share" / "ombrix-search";
    }
    return {};
}

std::string computerName() {
    char name[256] = {};
    // The last byte stays zero, so the name is always terminated.
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

// fflush must come first: fsync does not see bytes still in the stream's own buffer.
bool flushToDisk(std::FILE* file) { return std::fflush(file) == 0 && fsync(fileno(file)) == 0; }

} // namespace ombrix::platform
