#pragma once
// The settings a user gave for one terminal (any of the six, as values), and the request they make
// with what the terminal reports now.
#include "config/setting_table.h"
#include "protocol/records.h"
#include "protocol/requests.h"

#include <array>
#include <optional>
#include <vector>

namespace ombrix::session {

struct SettingsGiven {
    std::array<std::optional<config::SettingValue>, config::SettingCount> values;
    std::optional<config::SettingValue>& operator[](config::Setting s) { return values[config::indexOf(s)]; }
    const std::optional<config::SettingValue>& operator[](config::Setting s) const {
        return values[config::indexOf(s)];
    }
    bool complete() const;
};

// The settings to send to the MAC: the terminal's current values where none is given. nullopt
// when the terminal did not answer and a setting is missing.
std::optional<protocol::ConfigSettings>
settingsForChange(const protocol::MacAddress& mac, const protocol::DeviceRecord* current, const SettingsGiven& given);

// A short request (gateway 0.0.0.0) carries only the address and mask: the software settings the
// change would leave as they are although the given ones differ, in the table's order; none when
// the request is full or the terminal did not answer.
std::vector<config::Setting> settingsAShortRequestDrops(const protocol::DeviceRecord* current,
                                                        const protocol::ConfigSettings& next);

} // namespace ombrix::session
