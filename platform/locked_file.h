#pragma once
// A file that several processes append to (the journal of changes): an exclusive lock, on a lock
// file beside it, held across processes while the object lives, and the file opened by its own
// name, which on Windows is a wide one (a user folder may have any letters).
#include <cstdio>
#include <filesystem>

namespace ombrix::platform {

class FileLock {
public:
    // Waits until the lock is this process's; held() says whether it could be taken at all.
    explicit FileLock(const std::filesystem::path& lockFile);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool held() const { return m_held; }

private:
    void* m_handle = nullptr; // the system's handle, or its descriptor plus one
    bool m_held = false;
};

// The file opened for appending in binary mode; nullptr when it cannot be.
std::FILE* openForAppend(const std::filesystem::path& file);

// Makes a new empty file of that name, only if nothing (a link included) is there yet.
bool createExclusively(const std::filesystem::path& file);

} // namespace ombrix::platform
