#pragma once
// The two requests the PC sends, and the reading of a configuration request that a
// simulated terminal needs.
#include "protocol/bytes.h"
#include "protocol/records.h"

#include <optional>

namespace ombrix::protocol {

enum class RequestCode : std::uint8_t { Search = 0x00, Config = 0x02 };

struct ConfigSettings {
    MacAddress mac{};
    Ipv4 ipAddress{};
    Ipv4 subnetMask{};
    Ipv4 gateway{};
    std::uint16_t softwarePort = 0;
    std::string softwareIp; // 8-bit text; only its first 64 bytes travel
    std::uint16_t terminalId = 0;
    friend bool operator==(const ConfigSettings&, const ConfigSettings&) = default;
};

// The settings a terminal's answer reports, as a request would carry them.
inline ConfigSettings settingsReported(const DeviceRecord& r) {
    return {r.mac, r.ipAddress, r.subnetMask, r.gateway, r.softwarePort, r.softwareIp, r.terminalId};
}

Bytes buildSearchRequest();
Bytes buildConfigRequest(const ConfigSettings& settings, bool shortRequest);
// What the request built from these settings carries, as a terminal reads it: a short request only
// the MAC, address and mask; the software IP up to its first zero byte, within its field.
ConfigSettings settingsCarried(const ConfigSettings& settings, bool shortRequest);

struct ReceivedConfigRequest {
    ConfigSettings settings;
    bool shortRequest = false;
};

// A datagram that opens with the request header; nullopt for anything else.
std::optional<RequestCode> requestCodeOf(ByteView datagram);
// A full (108) or short (34) configuration request; nullopt for anything else.
std::optional<ReceivedConfigRequest> parseConfigRequest(ByteView datagram);

} // namespace ombrix::protocol
