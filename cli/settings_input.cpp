/*
 * Reads settings from text into typed values and lays them over what a terminal reports.
 * readSetting fills a SettingsGiven one setting at a time, settingsForChange merges it with the
 * record, and settingsAShortRequestDrops then looks at the merged result. Walking SettingRows
 * keeps the merge and the comparison in step with the table.
 */
#include "cli/settings_input.h"

#include "lists/shown_text.h"

#include <algorithm>

namespace ombrix::cli {

using namespace ombrix::lists;

using config::Setting;
using config::SettingRows;

bool SettingsGiven::complete() const {
    return std::all_of(values.begin(), values.end(), [](const auto& value) { return value.has_value(); });
}

std::optional<std::string> readSetting(Setting setting, std::string_view utf8, SettingsGiven& given) {
    auto read = config::valueFromText(setting, utf8);
    // `read` holds either the value or the reason as text. `given` is touched only on success, so
    // a failed read leaves an earlier value in place.
    if (auto* value = std::get_if<config::SettingValue>(&read)) {
        given[setting] = std::move(*value);
        return std::nullopt;
    }
    return '"' + visible(utf8) + '"' + std::get<std::string>(read);
}

std::optional<protocol::Ipv4> readAddress(std::string_view text, std::string& why) {
    // A throwaway SettingsGiven puts a target address through the same reading as the ip setting.
    SettingsGiven given;
    if (const auto problem = readSetting(Setting::Ip, text, given)) {
        why = *problem;
        return std::nullopt;
    }
    return std::get<protocol::Ipv4>(*given[Setting::Ip]);
}

std::optional<protocol::ConfigSettings>
settingsForChange(const protocol::MacAddress& mac, const protocol::DeviceRecord* current, const SettingsGiven& given) {
    if (!current && !given.complete()) return std::nullopt;
    protocol::ConfigSettings next = current ? protocol::settingsReported(*current) : protocol::ConfigSettings{};
    // Set after the base is chosen, so the requested MAC replaces the one from the record.
    next.mac = mac;
    for (const auto& row : SettingRows) {
        if (given[row.setting]) config::putValue(row.setting, *given[row.setting], next);
    }
    return next;
}

std::optional<std::string> settingsAShortRequestDrops(const protocol::DeviceRecord* current,
                                                      const protocol::ConfigSettings& next) {
    if (!current || !config::isShortRequest(next)) return std::nullopt;
    const protocol::ConfigSettings reported = protocol::settingsReported(*current);
    std::string dropped;
    for (const auto& row : SettingRows) {
        // The gateway is what makes the request short; the others are what it leaves out.
        if (row.inShortRequest || row.setting == Setting::Gateway) continue;
        // Values are compared as typed values, not as text, so spelling plays no part.
        if (config::valueIn(row.setting, reported) == config::valueIn(row.setting, next)) continue;
        dropped += (dropped.empty() ? "" : ", ") + std::string(row.key);
    }
    if (dropped.empty()) return std::nullopt;
    return dropped;
}

} // namespace ombrix::cli
