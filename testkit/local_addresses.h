#pragma once
// A local address table from a list of texts, as the inventory would have taken it: NoAddress
// ("0.0.0.0") stands for an adapter without an address.
#include "discovery/local_addresses.h"

#include <initializer_list>

namespace ombrix::testing {

inline discovery::LocalAddressTable localAddresses(std::initializer_list<const char*> addresses) {
    discovery::LocalAddressTable table;
    for (const char* address : addresses) {
        const auto read = protocol::parseIpv4(address);
        table.entries[static_cast<std::size_t>(table.count++)] =
            read && *read != protocol::AnyAddress ? read : std::nullopt;
    }
    return table;
}

} // namespace ombrix::testing
