#pragma once
// The device table as the command line reports it: one row per MAC in order of first arrival,
// with the local address whose request it answered and what an installer should know about it.
#include "discovery/device_search.h"
#include "platform/adapter_listing.h"

#include <string>
#include <vector>

namespace ombrix::cli {

struct TerminalRow {
    std::string terminalId, model, ip, mask, gateway, mac, softwareIp, softwarePort, webPort;
    std::string seenFrom;
    std::vector<std::string> warnings;
};

// Warnings: two terminals with one IP address; an address in none of the PC's subnets; one MAC
// that answered with different settings within the search.
std::vector<TerminalRow> terminalRows(const discovery::DeviceSearch& search,
                                      const std::vector<platform::Adapter>& adapters);

// The row of that MAC (table form), or nullptr.
const TerminalRow* findRow(const std::vector<TerminalRow>& rows, const std::string& mac);

} // namespace ombrix::cli
