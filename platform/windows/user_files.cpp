// Windows: the local application-data folder, the computer's name, _commit.
#include "platform/user_files.h"

#include <windows.h>

#include <cstdlib>
#include <io.h>

namespace ombrix::platform {

std::filesystem::path userDataFolder() {
    if (const char* local = std::getenv("LOCALAPPDATA"); local && *local) {
        return std::filesystem::path(local) / "Ombrix Search";
    }
    return {};
}

std::string computerName() {
    char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = sizeof name;
    if (!GetComputerNameA(name, &size)) return {};
    return std::string(name, size);
}

bool flushToDisk(std::FILE* file) { return std::fflush(file) == 0 && _commit(_fileno(file)) == 0; }

} // namespace ombrix::platform
