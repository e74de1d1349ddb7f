#pragma once
// The settings a user gives on the command line or in a file, read as values through the
// settings' table: addresses and numbers are decimal only, as the window's target field takes
// them ("010" is ten; "0x0A", "+1" and blanks are refused), texts are UTF-8 read back to their
// Latin-1 bytes.
#include "config/settings_check.h"
#include "protocol/records.h"
#include "session/settings_given.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace ombrix::files {

// Reads one setting's UTF-8 text into `given`. Returns why it cannot be read ("\"10.51.1.300\": 300
// is above 255"), or nullopt. The text is the user's; the answer quotes it visibly.
std::optional<std::string> readSetting(config::Setting setting, std::string_view utf8, session::SettingsGiven& given);

// An address given as a search target or a sweep's subnet; why not in `why`.
std::optional<protocol::Ipv4> readAddress(std::string_view text, std::string& why);

// A /24 to sweep, given as A.B.C, A.B.C.0 or A.B.C.0/24: "A.B.C"; nullopt for anything else.
std::optional<std::string> readSweepSubnet(std::string_view text);

} // namespace ombrix::files
