#pragma once
// The PC's IPv4 addresses in the order the system lists adapters and their addresses, taken once
// at start-up. "0.0.0.0" stands for an adapter without an address: kept, but never sent from.
#include <array>
#include <string>

namespace ombrix::discovery {

inline constexpr const char* NoAddress = "0.0.0.0";

struct LocalAddressTable {
    static constexpr int Capacity = 16;
    std::array<std::string, Capacity> entries;
    int count = 0;

    bool usable(int index) const { return entries[static_cast<std::size_t>(index)] != NoAddress; }
};

} // namespace ombrix::discovery
