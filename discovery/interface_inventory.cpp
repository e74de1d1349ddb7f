#include "discovery/interface_inventory.h"

#include <algorithm>

namespace ombrix::discovery {
namespace {

constexpr std::size_t MaxAdapters = 16;
constexpr std::size_t MaxAddressesPerAdapter = 16;

void reportAddress(std::vector<std::string>& lines, const platform::AdapterAddress& entry, const std::string& gateway) {
    lines.insert(lines.end(), {"", "  Active Route : ", "\tIP Address : " + protocol::ipv4Text(entry.address),
                               "\tSubnet Mask : " + protocol::ipv4Text(entry.mask), "\tGateway : " + gateway, "",
                               std::string(45, '*')});
}

// The adapter's addresses as the report lists them: one of 0.0.0.0 (mask 0.0.0.0) for an adapter
// without any, as a disconnected adapter shows itself.
std::vector<platform::AdapterAddress> listedAddresses(const platform::Adapter& adapter) {
    if (adapter.addresses.empty()) return {platform::AdapterAddress{protocol::AnyAddress, protocol::AnyAddress}};
    return adapter.addresses;
}

} // namespace

InterfaceInventory takeInventory(const std::vector<platform::Adapter>& adapters) {
    InterfaceInventory inventory;
    const std::size_t adapterCount = std::min(adapters.size(), MaxAdapters);
    for (std::size_t a = 0; a < adapterCount; ++a) {
        const auto& adapter = adapters[a];
        const std::string gateway = protocol::ipv4Text(adapter.gateway.value_or(protocol::AnyAddress));
        const auto addresses = listedAddresses(adapter);
        const std::size_t addressCount = std::min(addresses.size(), MaxAddressesPerAdapter);
        for (std::size_t i = 0; i < addressCount; ++i) {
            auto& table = inventory.addresses;
            if (table.count < LocalAddressTable::Capacity) {
                // An adapter without an address keeps its place, without one.
                table.entries[static_cast<std::size_t>(table.count++)] =
                    adapter.addresses.empty() ? std::nullopt : std::optional(addresses[i].address);
            }
            reportAddress(inventory.reportLines, addresses[i], gateway);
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
