/*
 * Reads a setting from text and either stores it or returns the problem in words; readAddress
 * takes the same path for a lone address, using a throwaway SettingsGiven.
 */
#include "lists/settings_input.h"

#include "lists/shown_text.h"

namespace ombrix::lists {

using namespace ombrix::lists;

using config::Setting;

std::optional<std::string> readSetting(Setting setting, std::string_view utf8, SettingsGiven& given) {
    auto read = config::valueFromText(setting, utf8);
    if (auto* value = std::get_if<config::SettingValue>(&read)) {
        given[setting] = std::move(*value);
        return std::nullopt;
    }
    // The reason follows the closing quote directly, so it has to bring its own leading space or
    // punctuation.
    return '"' + visible(utf8) + '"' + std::get<std::string>(read);
}

std::optional<protocol::Ipv4> readAddress(std::string_view text, std::string& why) {
    SettingsGiven given;
    if (const auto problem = readSetting(Setting::Ip, text, given)) {
        why = *problem;
        return std::nullopt;
    }
    return std::get<protocol::Ipv4>(*given[Setting::Ip]);
}

} // namespace ombrix::lists
