// Linux: flock on the lock file, and the file by its byte name.
#include "platform/locked_file.h"

#include <cstdint>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace ombrix::platform {

FileLock::FileLock(const std::filesystem::path& lockFile) {
    const int descriptor = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0) return;
    // Stored one higher so that descriptor 0 becomes 1 and a null handle can only mean that the
    // open failed; the destructor subtracts it again.
    m_handle = reinterpret_cast<void*>(static_cast<std::intptr_t>(descriptor) + 1);
    int result = 0;
    // Waits until the lock is free; a signal can interrupt that wait, which is then begun again.
    while ((result = ::flock(descriptor, LOCK_EX)) != 0 && errno == EINTR) {
    }
    // On any other error the descriptor stays open without the lock, and the destructor only
    // closes it.
    m_held = result == 0;
}

FileLock::~FileLock() {
    if (!m_handle) return;
    const int descriptor = static_cast<int>(reinterpret_cast<std::intptr_t>(m_handle) - 1);
    if (m_held) ::flock(descriptor, LOCK_UN);
    ::close(descriptor);
}

bool createExclusively(const std::filesystem::path& file) {
    // With O_EXCL the check and the creation are one step, so of several callers just one gets
    // true.
    const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor < 0) return false;
    ::close(descriptor);
    return true;
}

std::FILE* openForAppend(const std::filesystem::path& file) { return std::fopen(file.c_str(), "ab"); }

} // namespace ombrix::platform
