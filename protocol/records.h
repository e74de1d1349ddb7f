#pragma once
// A terminal's 512-byte description of itself, sent in answer to a search request.
#include "protocol/bytes.h"

namespace ombrix::protocol {

struct DeviceRecord {
    std::string modelName; // 8-bit text, byte for byte
    Ipv4 ipAddress{};
    Ipv4 subnetMask{};
    Ipv4 gateway{};
    MacAddress mac{};
    std::uint16_t webPort = 0;
    std::uint16_t softwarePort = 0;
    std::string softwareIp; // 8-bit text, byte for byte
    std::uint16_t terminalId = 0;
};

using RecordView = std::span<const std::uint8_t, RecordSize>;

DeviceRecord decodeDeviceRecord(RecordView record);
// The terminal's side, for the simulator: texts longer than their fields are cut.
Bytes encodeDeviceRecord(const DeviceRecord& record);

} // namespace ombrix::protocol
