#pragma once
// The PC's IPv4 addresses in the order the system lists adapters and their addresses, taken once
// at start-up. An adapter without an address keeps its place in the table, but is never sent from.
#include "protocol/ipv4.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace ombrix::discovery {

// How the table lists an adapter without an address, as such an adapter shows itself.
inline constexpr const char* NoAddress = "0.0.0.0";

struct LocalAddressTable {
    static constexpr int Capacity = 16;
    std::array<std::optional<protocol::Ipv4>, Capacity> entries; // nullopt: an adapter without one
    int count = 0;

    const std::optional<protocol::Ipv4>& entry(int index) const { return entries[static_cast<std::size_t>(index)]; }
    bool usable(int index) const { return entry(index).has_value(); }
    // The entry as the table lists it: dotted decimal, NoAddress for an adapter without one.
    std::string text(int index) const { return usable(index) ? protocol::ipv4Text(*entry(index)) : NoAddress; }
    // The addresses a search goes out from, in the table's order.
    std::vector<std::string> usableTexts() const {
        std::vector<std::string> texts;
        for (int i = 0; i < count; ++i) {
            if (usable(i)) texts.push_back(text(i));
        }
        return texts;
    }
};

} // namespace ombrix::discovery
