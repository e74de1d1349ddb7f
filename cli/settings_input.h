#pragma once
// The settings a user gives on the command line or in a file, read as values: addresses and
// numbers are decimal only, as the window's target field takes them ("010" is ten; "0x0A", "+1"
// and blanks are refused), and checked against what their field can hold.
#include "config/settings_check.h"
#include "protocol/records.h"

#include <optional>
#include <string>
#include <string_view>

namespace ombrix::cli {

struct SettingsGiven {
    std::optional<protocol::Ipv4> ip, mask, gateway;
    std::optional<std::string> softwareIp; // bytes as given
    std::optional<std::uint16_t> softwarePort, terminalId;
    bool complete() const { return ip && mask && gateway && softwareIp && softwarePort && terminalId; }
};

// Four decimal numbers of 0 to 255 joined by dots, or why not.
std::optional<protocol::Ipv4> readAddress(std::string_view text, std::string& why);

// Reads one setting's text into `given`. Returns why it cannot be read ("\"10.51.1.300\": 300 is
// above 255"), or nullopt. The text is the user's; the answer quotes it visibly.
std::optional<std::string> readSetting(config::Setting setting, std::string_view text, SettingsGiven& given);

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
