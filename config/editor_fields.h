#pragma once
// The sixteen texts of the device editor, as 8-bit strings.
#include <array>
#include <string>

namespace ombrix::config {

struct EditorFields {
    std::string mac;                    // MacS, shown only; the request uses SelectedMac
    std::array<std::string, 4> ip;      // IP1..IP4
    std::array<std::string, 4> mask;    // Mask1..Mask4
    std::array<std::string, 4> gateway; // GW1..GW4
    std::string softwareIp;             // SIP1
    std::string softwarePort;           // Edit6
    std::string terminalId;             // Edit7
};

} // namespace ombrix::config
