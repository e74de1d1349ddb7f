#pragma once
// A door of the site file given the terminal that replaced it: the door's row carries the new
// MAC (and model, where the file has that column and it differs), every other byte of the file
// as it was: its byte-order mark, separator, quoting, line ends and columns. The new MAC is
// written as the old one was (the same separators, the same case, quoted when it was).
#include "protocol/bytes.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ombrix::files {

struct DoorRowEdit {
    std::string bytes;  // the whole file after the edit
    int line = 0;       // where the door's row starts
    std::string before; // the row as it was and as it is now, for a dry run to show (the file's bytes)
    std::string after;
};

// `model` is the new terminal's as it reports it (its bytes); nullopt leaves the model alone.
// nullopt after saying why in `why`: the file is not CSV, has no mac column, or not exactly one
// row names `door`.
std::optional<DoorRowEdit> replaceDoorMac(std::string_view file, const protocol::MacAddress& door,
                                          const protocol::MacAddress& replacement,
                                          const std::optional<std::string>& model, std::string& why);

// The site file at `path` given the edited bytes, the bytes it held (`read`) kept beside it as
// NAME.bak: each written as every file of the program is (beside its name, then renamed into
// place), both or neither. Nothing is written when the file no longer holds `read` (another
// program changed it meanwhile); false after saying why in `why`, which names the file as `shown`.
bool writeSiteFileEdit(const std::filesystem::path& path, const std::string& shown, const std::string& read,
                       const std::string& edited, std::string& why);

} // namespace ombrix::files
