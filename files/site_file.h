#pragma once
// The site file: the CSV of the terminals a site should have, with their doors' names, read the
// same by every command that takes --expect and by the window.
#include "files/batch_file.h"

#include <filesystem>
#include <string>
#include <vector>

namespace ombrix::files {

struct SiteFileReading {
    BatchFile site;
    std::vector<std::string> problems; // why it cannot be used, a line each; empty when it can
    std::string bytes;                 // the file as read, for an edit of its own bytes
};

// A header and no row is a site without terminals; a file that cannot be read or is malformed
// has its problems, named with the file's path.
SiteFileReading readSiteFile(const std::string& path);
// The same for a path the system gave (a window's file dialog).
SiteFileReading readSiteFile(const std::filesystem::path& path);

} // namespace ombrix::files
