// Windows: the local application-data folder, the computer's name, _commit.
#include "platform/user_files.h"

#include <windows.h>

#include <cstdlib>
#include <io.h>

namespace ombrix::platform {

// By its wide name: a user's folder may have letters the system's code page does not hold.
std::filesystem::path userDataFolder() {
    if (const wchar_t* local = _wgetenv(L"LOCALAPPDATA"); local && *local) {
        return std::filesystem::path(local) / L"Ombrix Search";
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
