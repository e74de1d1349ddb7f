/*
 * Tests settings that are already numbers and bytes, before they go into a request. checkSettings
 * stops at the first value that must not be sent, while adviseSettings collects every doubt it has
 * and refuses nothing. Neither calls the other, so a caller that wants both must call both.
 */
#include "config/settings_check.h"

#include "protocol/ipv4.h"
#include "protocol/mac_address.h"

namespace ombrix::config {
namespace {

using protocol::ipv4Text;

bool isZero(const protocol::Ipv4& address) { return address == protocol::Ipv4{}; }

std::optional<SettingProblem> problem(Setting setting, const protocol::Ipv4& value, const char* why) {
    return SettingProblem{setting, protocol::ipv4Text(value) + ": " + why};
}

} // namespace

std::vector<SettingProblem> adviseSettings(const protocol::ConfigSettings& s) {
    std::vector<SettingProblem> advice;
    std::uint32_t mask = 0;
    for (std::uint8_t octet : s.subnetMask) mask = (mask << 8) | octet;
    const std::uint32_t hostPart = ~mask;
    if ((hostPart & (hostPart + 1)) != 0) {
        advice.push_back({Setting::Mask, protocol::ipv4Text(s.subnetMask) + ": its ones are not contiguous"});
    }
    if (!isShortRequest(s) && !protocol::inOneSubnet(s.gateway, s.ipAddress, s.subnetMask)) {
        advice.push_back({Setting::Gateway, protocol::ipv4Text(s.gateway) + ": outside the subnet of " +
                                                protocol::ipv4Text(s.ipAddress) + "/" +
                                                protocol::ipv4Text(s.subnetMask)});
    }
    return advice;
}

bool isShortRequest(const protocol::ConfigSettings& settings) { return isZero(settings.gateway); }

std::optional<SettingProblem> checkSettings(const protocol::ConfigSettings& s) {
    if (s.ipAddress[0] == 0) return problem(Setting::Ip, s.ipAddress, "the first octet must not be 0");
    if (s.ipAddress[3] == 0) return problem(Setting::Ip, s.ipAddress, "the last octet must not be 0");
    if (s.subnetMask[0] == 0) return problem(Setting::Mask, s.subnetMask, "the first octet must not be 0");
    if (s.gateway[0] == 0 && !isZero(s.gateway)) {
        return problem(Setting::Gateway, s.gateway, "a first octet of 0 is allowed only in 0.0.0.0");
    }
    // A text of exactly the field's size still passes. A longer one is refused here, whereas
    // settingsFromFields cuts it.
    if (s.softwareIp.size() > protocol::SoftwareIpFieldSize) {
        return SettingProblem{Setting::SoftwareIp, std::to_string(s.softwareIp.size()) +
                                                       " bytes; the request holds at most " +
                                                       std::to_string(protocol::SoftwareIpFieldSize)};
    }
    if (s.softwareIp.find('\0') != std::string::npos) {
        return SettingProblem{Setting::SoftwareIp, "holds a NUL byte, which would end the text early"};
    }
    return std::nullopt;
}

} // namespace ombrix::config
