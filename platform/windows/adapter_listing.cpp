// Windows: adapters, their unicast IPv4 addresses and gateways from GetAdaptersAddresses.
#include "platform/adapter_listing.h"
#include "platform/system.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <iphlpapi.h>

#include <vector>

namespace ombrix::platform {
namespace {

protocol::Ipv4 ipv4Of(const SOCKADDR* address) {
    return protocol::ipv4Of(ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr));
}

// The adapter's name as the system shows it to people ("Ethernet", "Wi-Fi").
std::string friendlyName(const wchar_t* name) {
    // With -1 as the length, the count includes the closing null: "Wi-Fi" gives 6 and the string
    // gets 5 characters. A count of 0 is a failed conversion and 1 an empty name.
    const int size = WideCharToMultiByte(CP_UTF8, 0, name, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string text(static_cast<std::size_t>(size - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, name, -1, text.data(), size, nullptr, nullptr);
    return text;
}

class WindowsAdapterListing final : public AdapterListing {
public:
    std::vector<Adapter> list() override {
        const ULONG flags = GAA_FLAG_INCLUDE_GATEWAYS | GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST;
        ULONG size = 16 * 1024;
        std::vector<unsigned char> buffer(size);
        ULONG result = ERROR_BUFFER_OVERFLOW;
        // The list can outgrow the buffer between calls. Each overflow writes the needed size into
        // size, and the next round resizes to it before asking again.
        for (int attempt = 0; attempt < 3 && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
            buffer.resize(size);
            result = GetAdaptersAddresses(AF_INET, flags, nullptr,
                                          reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
        }
        // Having no addresses to report is an empty list, not an error; an overflow on the third
        // attempt still throws.
        if (result == ERROR_NO_DATA) return {};
        if (result != NO_ERROR) throw AdapterListingError("The network adapters could not be listed.");

        std::vector<Adapter> adapters;
        // The records and the names and addresses they point to all lie inside buffer, so each is
        // copied into an Adapter before the function returns.
        for (auto* a = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()); a != nullptr; a = a->Next) {
            if (a->IfType == IF_TYPE_SOFTWARE_LOOPBACK) continue;
            Adapter adapter{friendlyName(a->FriendlyName), {}, {}};
            // An adapter that is not up is still listed, by name and without addresses.
            if (a->OperStatus == IfOperStatusUp) {
                for (auto* u = a->FirstUnicastAddress; u != nullptr; u = u->Next) {
                    adapter.addresses.push_back(
                        {ipv4Of(u->Address.lpSockaddr), protocol::prefixMask(u->OnLinkPrefixLength)});
                }
            }
            if (a->FirstGatewayAddress != nullptr) adapter.gateway = ipv4Of(a->FirstGatewayAddress->Address.lpSockaddr);
            adapters.push_back(std::move(adapter));
        }
        return adapters;
    }
};

} // namespace

std::unique_ptr<AdapterListing> makeSystemAdapterListing() { return std::make_unique<WindowsAdapterListing>(); }

} // namespace ombrix::platform
