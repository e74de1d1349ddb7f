#pragma once
// Terminals' answers, for tests that hand them to a recording endpoint or plan against them: a
// terminal whose MAC ends in a given byte, its search answer, and a configuration acknowledgement.
#include "protocol/records.h"

namespace ombrix::testing {

// Model "OT-100", mask /24, gateway .1 of the address's subnet, software IP "sw" and port 5051,
// terminal ID the MAC's last byte.
inline protocol::DeviceRecord deviceRecord(std::uint8_t macByte, protocol::Ipv4 ip, std::uint16_t webPort = 80) {
    protocol::DeviceRecord r;
    r.modelName = "OT-100";
    r.ipAddress = ip;
    r.subnetMask = {255, 255, 255, 0};
    r.gateway = {ip[0], ip[1], ip[2], 1};
    r.mac = {0x00, 0x0E, 0xC6, 0x00, 0x00, macByte};
    r.webPort = webPort;
    r.softwareIp = "sw";
    r.softwarePort = 5051;
    r.terminalId = macByte;
    return r;
}

inline protocol::Bytes searchAnswer(std::uint8_t macByte, protocol::Ipv4 ip, std::uint16_t webPort = 80) {
    return protocol::encodeDeviceRecord(deviceRecord(macByte, ip, webPort));
}

// 0x03 success, 0xFE failure: the code sits at byte 16 of a 20-byte datagram.
inline protocol::Bytes acknowledgement(std::uint8_t code) {
    protocol::Bytes ack(20, 0);
    ack[16] = code;
    return ack;
}

} // namespace ombrix::testing
