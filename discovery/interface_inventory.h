#pragma once
// Start-up inventory of the interfaces: the local address table, the report lines for the memo
// and the subnet proposed as a search target.
#include "discovery/local_addresses.h"
#include "platform/adapter_listing.h"

#include <optional>
#include <vector>

namespace ombrix::discovery {

struct InterfaceInventory {
    LocalAddressTable addresses;
    std::vector<std::string> reportLines; // appended to the memo after its design line
};

// Reads at most 16 adapters and 16 addresses of each. Every address read is reported; the table
// keeps the first 16.
InterfaceInventory takeInventory(const std::vector<platform::Adapter>& adapters);

// The first usable address cut after its third dot (or its last, if it has fewer) with "0" appended:
// 192.168.1.20 gives 192.168.1.0. nullopt when no address is usable.
std::optional<std::string> proposeSubnet(const LocalAddressTable& addresses);

} // namespace ombrix::discovery
