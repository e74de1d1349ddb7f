/*
 * Turns a user's text into setting values through config::valueFromText. Addresses and sweep
 * subnets take the same path, read as the Ip setting into a throwaway SettingsGiven. An address is
 * therefore accepted or refused here just as that setting is.
 */
#include "files/settings_input.h"

#include "text/shown_text.h"

#include <algorithm>

namespace ombrix::files {

using session::SettingsGiven;

using config::Setting;

std::optional<std::string> readSetting(Setting setting, std::string_view utf8, SettingsGiven& given) {
    auto read = config::valueFromText(setting, utf8);
    if (auto* value = std::get_if<config::SettingValue>(&read)) {
        given[setting] = std::move(*value);
        return std::nullopt;
    }
    return '"' + text::visible(utf8) + '"' + std::get<std::string>(read);
}

std::optional<protocol::Ipv4> readAddress(std::string_view text, std::string& why) {
    SettingsGiven given;
    if (const auto problem = readSetting(Setting::Ip, text, given)) {
        why = *problem;
        return std::nullopt;
    }
    return std::get<protocol::Ipv4>(*given[Setting::Ip]);
}

std::optional<std::string> readSweepSubnet(std::string_view text) {
    std::string subnet(text);
    if (subnet.ends_with("/24")) subnet.resize(subnet.size() - 3);
    if (subnet.ends_with(".0") && std::count(subnet.begin(), subnet.end(), '.') == 3) subnet.resize(subnet.size() - 2);
    std::string why;
    if (subnet.ends_with(".") || !readAddress(subnet + ".0", why)) return std::nullopt;
    return subnet;
}

} // namespace ombrix::files
