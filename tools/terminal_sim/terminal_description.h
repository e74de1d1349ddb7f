#pragma once
// How a simulated terminal is described on the command line or in a file:
//   MAC,IP,MASK,GATEWAY,MODEL,SOFTWARE_IP,SOFTWARE_PORT,TERMINAL_ID,WEB_PORT
// e.g. 00:0E:C6:A1:02:FF,192.168.1.100,255.255.255.0,192.168.1.1,OT-100,192.168.1.10,5051,1,80
#include "protocol/records.h"

#include <optional>
#include <string>
#include <vector>

namespace ombrix::sim {

std::optional<protocol::DeviceRecord> parseTerminalDescription(const std::string& description);
std::vector<protocol::DeviceRecord> readTerminalFile(const std::string& path, std::string& error);
// `count` terminals with distinct MACs (02 00 00 00 hi lo) and consecutive addresses from `firstIp`.
std::vector<protocol::DeviceRecord> generateTerminals(int count, protocol::Ipv4 firstIp);
protocol::DeviceRecord defaultTerminal();
std::string macText(const protocol::MacAddress& mac);
std::optional<protocol::Ipv4> parseIpv4(const std::string& text);

} // namespace ombrix::sim
