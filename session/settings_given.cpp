/*
 * Lays the user's values over what the terminal reports to form one request, then compares that
 * request with the same report to find what a short one would leave unsent.
 */
#include "session/settings_given.h"

#include "config/settings_check.h"

#include <algorithm>

namespace ombrix::session {

bool SettingsGiven::complete() const {
    return std::all_of(values.begin(), values.end(), [](const auto& value) { return value.has_value(); });
}

std::optional<protocol::ConfigSettings>
settingsForChange(const protocol::MacAddress& mac, const protocol::DeviceRecord* current, const SettingsGiven& given) {
    if (!current && !given.complete()) return std::nullopt;
    // Without a record this starts from defaults; the check above let only a complete set through,
    // so the loop overwrites each row's value.
    protocol::ConfigSettings next = current ? protocol::settingsReported(*current) : protocol::ConfigSettings{};
    next.mac = mac;
    for (const auto& row : config::SettingRows) {
        if (given[row.setting]) config::putValue(row.setting, *given[row.setting], next);
    }
    return next;
}

std::vector<config::Setting> settingsAShortRequestDrops(const protocol::DeviceRecord* current,
                                                        const protocol::ConfigSettings& next) {
    std::vector<config::Setting> dropped;
    if (!current || !config::isShortRequest(next)) return dropped;
    const protocol::ConfigSettings reported = protocol::settingsReported(*current);
    for (const auto& row : config::SettingRows) {
        // The gateway is what makes the request short; the others are what it leaves out.
        if (row.inShortRequest || row.setting == config::Setting::Gateway) continue;
        // A setting nobody gave was copied from the report, so it compares equal here and is not
        // listed, as long as both calls had the same record.
        if (config::valueIn(row.setting, reported) != config::valueIn(row.setting, next))
            dropped.push_back(row.setting);
    }
    return dropped;
}

} // namespace ombrix::session
