#pragma once
// A whole input file (a batch or a site file), bounded, read at once.
#include <filesystem>
#include <optional>
#include <string>

namespace ombrix::files {

// A whole input file of at most MaxCsvBytes; nullopt after saying why in `why` ("cannot read
// PATH: No such file or directory", "PATH is larger than 1024 KiB").
std::optional<std::string> readWholeFile(const std::string& path, std::string& why);
// The same for a path the system gave (a window's file dialog), named in `why` in UTF-8.
std::optional<std::string> readWholeFile(const std::filesystem::path& path, std::string& why);

} // namespace ombrix::files
