#include "cli/settings_input.h"

#include "cli/shown_text.h"

namespace ombrix::cli {
namespace {

using config::Setting;

std::string quoted(std::string_view text) {
    std::string words(1, '"');
    words += shownBytes(text);
    words += '"';
    return words;
}

// A run of one to five decimal digits at the front, taken off; nullopt when there is none.
std::optional<unsigned> takeDecimal(std::string_view& text) {
    std::size_t length = 0;
    unsigned value = 0;
    while (length < text.size() && length < 6 && text[length] >= '0' && text[length] <= '9') {
        value = value * 10 + static_cast<unsigned>(text[length] - '0');
        ++length;
    }
    if (length == 0 || length == 6) return std::nullopt;
    text.remove_prefix(length);
    return value;
}

} // namespace

std::optional<protocol::Ipv4> readAddress(std::string_view text, std::string& why) {
    protocol::Ipv4 address{};
    std::string_view rest = text;
    for (std::size_t i = 0; i < address.size(); ++i) {
        if (i > 0) {
            if (rest.empty() || rest.front() != '.') break;
            rest.remove_prefix(1);
        }
        const auto value = takeDecimal(rest);
        if (!value) break;
        if (*value > 255) {
            why = quoted(text) + ": " + std::to_string(*value) + " is above 255";
            return std::nullopt;
        }
        address[i] = static_cast<std::uint8_t>(*value);
        if (i == address.size() - 1 && rest.empty()) return address;
    }
    why = quoted(text) + " is not four decimal numbers of 0 to 255 joined by dots";
    return std::nullopt;
}

namespace {

std::optional<std::uint16_t> readNumber(std::string_view text, std::string& why) {
    std::string_view rest = text;
    const auto value = takeDecimal(rest);
    if (!value || !rest.empty()) {
        why = quoted(text) + " is not a decimal number of 0 to 65535";
        return std::nullopt;
    }
    if (*value > 65535) {
        why = quoted(text) + ": " + std::to_string(*value) + " is above 65535";
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(*value);
}

} // namespace

std::optional<std::string> readSetting(Setting setting, std::string_view text, SettingsGiven& given) {
    std::string why;
    auto address = [&](std::optional<protocol::Ipv4>& into) {
        into = readAddress(text, why);
        return into.has_value();
    };
    auto number = [&](std::optional<std::uint16_t>& into) {
        into = readNumber(text, why);
        return into.has_value();
    };
    bool read = true;
    switch (setting) {
    case Setting::Ip: read = address(given.ip); break;
    case Setting::Mask: read = address(given.mask); break;
    case Setting::Gateway: read = address(given.gateway); break;
    case Setting::SoftwareIp: given.softwareIp = std::string(text); break;
    case Setting::SoftwarePort: read = number(given.softwarePort); break;
    case Setting::TerminalId: read = number(given.terminalId); break;
    }
    if (read) return std::nullopt;
    return why;
}

std::optional<protocol::ConfigSettings>
settingsForChange(const protocol::MacAddress& mac, const protocol::DeviceRecord* current, const SettingsGiven& given) {
    if (!current && !given.complete()) return std::nullopt;
    protocol::ConfigSettings next = current ? protocol::settingsReported(*current) : protocol::ConfigSettings{};
    next.mac = mac;
    next.ipAddress = given.ip.value_or(next.ipAddress);
    next.subnetMask = given.mask.value_or(next.subnetMask);
    next.gateway = given.gateway.value_or(next.gateway);
    next.softwareIp = given.softwareIp.value_or(next.softwareIp);
    next.softwarePort = given.softwarePort.value_or(next.softwarePort);
    next.terminalId = given.terminalId.value_or(next.terminalId);
    return next;
}

std::optional<std::string> settingsAShortRequestDrops(const protocol::DeviceRecord* current,
                                                      const protocol::ConfigSettings& next) {
    if (!current || !config::isShortRequest(next)) return std::nullopt;
    std::string dropped;
    auto note = [&](bool differs, Setting setting) {
        if (differs) dropped += (dropped.empty() ? "" : ", ") + std::string(config::settingName(setting));
    };
    note(current->softwareIp != next.softwareIp, Setting::SoftwareIp);
    note(current->softwarePort != next.softwarePort, Setting::SoftwarePort);
    note(current->terminalId != next.terminalId, Setting::TerminalId);
    if (dropped.empty()) return std::nullopt;
    return dropped;
}

} // namespace ombrix::cli
