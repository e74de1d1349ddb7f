/*
 * Turns the system's adapter list into the table of addresses to send from and the report lines
 * that describe them. Both are filled in one pass and so share one order, but each has its own
 * limit. An adapter without an address becomes an empty entry, which proposeSubnet skips.
 */
#include "discovery/interface_inventory.h"

#include <algorithm>

namespace ombrix::discovery {
namespace {

constexpr std::size_t MaxAdapters = 16;
constexpr std::size_t MaxAddressesPerAdapter = 16;

// An address's block of the report; an adapter without any shows itself as a disconnected adapter
// does, with address and mask 0.0.0.0.
void reportAddress(std::vector<std::string>& lines, const std::optional<platform::AdapterAddress>& entry,
                   const std::string& gateway) {
    const auto address = entry ? entry->address : protocol::AnyAddress;
    const auto mask = entry ? entry->mask : protocol::AnyAddress;
    lines.insert(lines.end(),
                 {"", "  Active Route : ", "\tIP Address : " + protocol::ipv4Text(address),
                  "\tSubnet Mask : " + protocol::ipv4Text(mask), "\tGateway : " + gateway, "", std::string(45, '*')});
}

// Once the table is full an address is left out here, though its report block is still written:
// two adapters with 10 addresses each give 20 blocks, but table entries for the first 10 and 6 of
// the second.
void keep(LocalAddressTable& table, const std::optional<protocol::Ipv4>& address) {
    if (table.count < LocalAddressTable::Capacity) table.entries[static_cast<std::size_t>(table.count++)] = address;
}

} // namespace

InterfaceInventory takeInventory(const std::vector<platform::Adapter>& adapters) {
    InterfaceInventory inventory;
    const std::size_t adapterCount = std::min(adapters.size(), MaxAdapters);
    for (std::size_t a = 0; a < adapterCount; ++a) {
        const auto& adapter = adapters[a];
        const std::string gateway = protocol::ipv4Text(adapter.gateway.value_or(protocol::AnyAddress));
        if (adapter.addresses.empty()) {
            // An adapter without an address keeps its place in the table, without one.
            keep(inventory.addresses, std::nullopt);
            reportAddress(inventory.reportLines, std::nullopt, gateway);
        }
        // Zero for an adapter without addresses, so it gets just the one block written above.
        const std::size_t addressCount = std::min(adapter.addresses.size(), MaxAddressesPerAdapter);
        for (std::size_t i = 0; i < addressCount; ++i) {
            keep(inventory.addresses, adapter.addresses[i].address);
            reportAddress(inventory.reportLines, adapter.addresses[i], gateway);
        }
        inventory.reportLines.emplace_back();
    }
    return inventory;
}

std::optional<std::string> proposeSubnet(const LocalAddressTable& addresses) {
    for (int i = 0; i < addresses.count; ++i) {
        if (!addresses.usable(i)) continue;
        protocol::Ipv4 subnet = *addresses.entry(i);
        subnet[3] = 0;
        return protocol::ipv4Text(subnet);
    }
    return std::nullopt;
}

} // namespace ombrix::discovery
