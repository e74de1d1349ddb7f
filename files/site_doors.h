#pragma once
// The doors a site file names, read as every CSV file of terminals is read: a "mac" column and any
// of "name", "location" and "note" (header names in any case, blanks around them), UTF-8 or else
// Latin-1, each cell without the formula guard the CSV output puts there. The command line reads
// them with the rest of its files; the window keeps them when its saved list replaces such a file.
#include "session/door.h"

#include <string>
#include <string_view>
#include <utility>

namespace ombrix::files {

inline constexpr std::pair<std::string_view, std::string session::Door::*> DoorColumns[] = {
    {"name", &session::Door::name}, {"location", &session::Door::location}, {"note", &session::Door::note}};

// A header field as a column's name: blanks around it taken off, in lower case.
std::string headerName(const std::string& field);

// The file's doors; nothing when it is no CSV file of terminals. A row whose MAC cannot be read
// (or that is of another width) is passed over: the doors are only kept, never sent.
session::DoorBook doorsInSiteFile(std::string_view bytes);

} // namespace ombrix::files
