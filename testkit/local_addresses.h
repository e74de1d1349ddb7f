#pragma once
// A local address table from a list, as the inventory would have taken it.
#include "discovery/local_addresses.h"

#include <initializer_list>

namespace ombrix::testing {

inline discovery::LocalAddressTable localAddresses(std::initializer_list<const char*> addresses) {
    discovery::LocalAddressTable table;
    for (const char* address : addresses) table.entries[static_cast<std::size_t>(table.count++)] = address;
    return table;
}

} // namespace ombrix::testing
