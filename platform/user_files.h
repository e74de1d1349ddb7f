#pragma once
// The user's own files: where the program keeps them, the PC's name to write in them, and how a
// line written to one reaches the disk. The programs' entries use these; libraries take their
// results as values.
#include <cstdio>
#include <filesystem>
#include <string>

namespace ombrix::platform {

// $XDG_DATA_HOME/ombrix-search, else ~/.local/share/ombrix-search; on Windows
// %LOCALAPPDATA%\Ombrix Search. Empty when the system names no such folder.
std::filesystem::path userDataFolder();
std::string computerName();
// Flushes the stream and asks the system to put it on the disk; false when either fails.
bool flushToDisk(std::FILE* file);

} // namespace ombrix::platform
