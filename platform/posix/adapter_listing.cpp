// Linux: interfaces from getifaddrs, default gateways from the kernel's IPv4 routing table.
#include "platform/adapter_listing.h"
#include "platform/system.h"

#include <arpa/inet.h>
#include <fstream>
#include <ifaddrs.h>
#include <map>
#include <net/if.h>
#include <netinet/in.h>
#include <sstream>

namespace ombrix::platform {
namespace {

protocol::Ipv4 ipv4Of(in_addr address) { return protocol::ipv4Of(ntohl(address.s_addr)); }

protocol::Ipv4 ipv4Of(const sockaddr* address) {
    // An entry may come without a netmask, which then reads as AnyAddress.
    if (address == nullptr) return protocol::AnyAddress;
    return ipv4Of(reinterpret_cast<const sockaddr_in*>(address)->sin_addr);
}

// First default route of each interface, in the table's order.
std::map<std::string, protocol::Ipv4> defaultGateways() {
    std::map<std::string, protocol::Ipv4> gateways;
    std::ifstream table("/proc/self/net/route");
    std::string line;
    std::getline(table, line); // column headings
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string name, destination, gatewayHex;
        // A destination of all zeros marks a default route; other rows, and rows too short to
        // read, are skipped.
        if (!(fields >> name >> destination >> gatewayHex) || destination != "00000000") continue;
        in_addr gateway{};
        // The table prints the address as the number its network-order bytes form in memory, so it
        // goes into s_addr unswapped. On a little-endian machine 0102A8C0 is 192.168.2.1.
        gateway.s_addr = static_cast<in_addr_t>(std::stoul(gatewayHex, nullptr, 16));
        // emplace doesn't replace an existing entry, which is what keeps the first route of each
        // interface.
        gateways.emplace(name, ipv4Of(gateway));
    }
    return gateways;
}

class LinuxAdapterListing final : public AdapterListing {
public:
    std::vector<Adapter> list() override {
        ifaddrs* entries = nullptr;
        if (getifaddrs(&entries) != 0) throw AdapterListingError("The network adapters could not be listed.");
        std::vector<Adapter> adapters = collect(entries);
        // The adapters hold copies of the names and addresses, so the system's list can be freed
        // before they are returned.
        freeifaddrs(entries);
        return adapters;
    }

private:
    static std::vector<Adapter> collect(const ifaddrs* entries) {
        // getifaddrs names every interface once with its link entry first, in index order.
        std::vector<Adapter> adapters;
        std::map<std::string, std::size_t> indexByName;
        std::map<std::string, bool> upByName;
        for (const ifaddrs* e = entries; e != nullptr; e = e->ifa_next) {
            // An interface has an entry for each of its addresses, so names already seen are
            // skipped. Leaving loopback out of indexByName also makes the second pass drop its
            // addresses.
            if ((e->ifa_flags & IFF_LOOPBACK) != 0 || indexByName.contains(e->ifa_name)) continue;
            indexByName.emplace(e->ifa_name, adapters.size());
            upByName.emplace(e->ifa_name, (e->ifa_flags & IFF_UP) != 0);
            adapters.push_back(Adapter{e->ifa_name, {}, {}});
        }
        // A second pass, so that every adapter has its place before addresses are attached,
        // whatever the order of the entries. An interface that is down keeps its place but gets no
        // addresses.
        for (const ifaddrs* e = entries; e != nullptr; e = e->ifa_next) {
            // ifa_addr may be null, so it is tested before the family is read. The cast in ipv4Of
            // relies on this AF_INET check.
            if (e->ifa_addr == nullptr || e->ifa_addr->sa_family != AF_INET) continue;
            auto found = indexByName.find(e->ifa_name);
            if (found == indexByName.end() || !upByName[e->ifa_name]) continue;
            adapters[found->second].addresses.push_back({ipv4Of(e->ifa_addr), ipv4Of(e->ifa_netmask)});
        }
        const auto gateways = defaultGateways();
        for (Adapter& adapter : adapters) {
            // Matched by interface name; an adapter without a default route keeps an empty
            // gateway.
            if (const auto gateway = gateways.find(adapter.name); gateway != gateways.end()) {
                adapter.gateway = gateway->second;
            }
        }
        return adapters;
    }
};

} // namespace

std::unique_ptr<AdapterListing> makeSystemAdapterListing() { return std::make_unique<LinuxAdapterListing>(); }

} // namespace ombrix::platform
