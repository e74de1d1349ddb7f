#pragma once
// The PC's IPv4 addresses in the order the system lists adapters and their addresses, taken once
// at start-up. NoAddress stands for an adapter without an address: kept, but never sent from.
#include "platform/no_address.h"

#include <array>
#include <string>

namespace ombrix::discovery {

using platform::NoAddress;

struct LocalAddressTable {
    static constexpr int Capacity = 16;
    std::array<std::string, Capacity> entries;
    int count = 0;

    const std::string& entry(int index) const { return entries[static_cast<std::size_t>(index)]; }
    bool usable(int index) const { return entry(index) != NoAddress; }
};

} // namespace ombrix::discovery
