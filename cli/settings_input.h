#pragma once
// The settings a user gives on the command line or in a file, read as values through the
// settings' table: addresses and numbers are decimal only, as the window's target field takes
// them ("010" is ten; "0x0A", "+1" and blanks are refused), texts are UTF-8 read back to their
// Latin-1 bytes.
#include "config/settings_check.h"
#include "protocol/records.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace ombrix::cli {

struct SettingsGiven {
    std::array<std::optional<config::SettingValue>, config::SettingCount> values;
    std::optional<config::SettingValue>& operator[](config::Setting s) { return values[config::indexOf(s)]; }
    const std::optional<config::SettingValue>& operator[](config::Setting s) const {
        return values[config::indexOf(s)];
    }
    bool complete() const;
};

// Reads one setting's UTF-8 text into `given`. Returns why it cannot be read ("\"10.51.1.300\": 300
// is above 255"), or nullopt. The text is the user's; the answer quotes it visibly.
std::optional<std::string> readSetting(config::Setting setting, std::string_view utf8, SettingsGiven& given);

// An address given as a search target or a sweep's subnet; why not in `why`.
std::optional<protocol::Ipv4> readAddress(std::string_view text, std::string& why);

// The settings to send to the MAC: the terminal's current values where none is given. nullopt
// when the terminal did not answer and a setting is missing.
std::optional<protocol::ConfigSettings>
settingsForChange(const protocol::MacAddress& mac, const protocol::DeviceRecord* current, const SettingsGiven& given);

// A short request (gateway 0.0.0.0) carries only the address and mask: the software settings the
// change would leave as they are although the given ones differ, by name ("software_ip, ..."),
// or nullopt when there are none.
std::optional<std::string> settingsAShortRequestDrops(const protocol::DeviceRecord* current,
                                                      const protocol::ConfigSettings& next);

} // namespace ombrix::cli
