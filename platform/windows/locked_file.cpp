// Windows: LockFileEx on the lock file, and the file by its wide name.
#include "platform/locked_file.h"

#include <windows.h>

namespace ombrix::platform {

FileLock::FileLock(const std::filesystem::path& lockFile) {
    // Sharing for reading and writing lets another process open the same file and queue at the
    // lock instead of failing here.
    HANDLE file = CreateFileW(lockFile.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    m_handle = file;
    OVERLAPPED whole = {};
    // Without LOCKFILE_FAIL_IMMEDIATELY the call waits until the current holder lets go. The
    // zeroed OVERLAPPED starts the range at offset 0, and the destructor must unlock this same
    // range.
    m_held = LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole) != 0;
}

FileLock::~FileLock() {
    if (!m_handle) return;
    if (m_held) {
        OVERLAPPED whole = {};
        UnlockFileEx(m_handle, 0, MAXDWORD, MAXDWORD, &whole);
    }
    CloseHandle(m_handle);
}

bool createExclusively(const std::filesystem::path& file) {
    // CREATE_NEW tests and creates in one step, so of two callers racing for a name only one gets
    // true.
    HANDLE made = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (made == INVALID_HANDLE_VALUE) return false;
    CloseHandle(made);
    return true;
}

std::FILE* openForAppend(const std::filesystem::path& file) { return _wfopen(file.c_str(), L"ab"); }

} // namespace ombrix::platform
