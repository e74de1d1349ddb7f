#pragma once
// Which local addresses a command searches and sends from: every usable one, or those the user
// named (--from), less those the user left out (--skip). An item names an adapter as the system
// shows it ("eth0", "Ethernet 2") or one of the PC's addresses. The windows keep their search from
// every address; the command line gives the session the user's choice.
#include "platform/adapter_listing.h"

#include <optional>
#include <string>
#include <vector>

namespace ombrix::session {

struct AdapterChoice {
    std::vector<std::string> from; // empty: every adapter
    std::vector<std::string> skip;
    bool any() const { return !from.empty() || !skip.empty(); }
};

enum class AddressUse {
    Used,
    NoAddress, // the adapter is down or has no IPv4 address
    NotNamed,  // --from names other adapters or addresses
    Skipped,   // --skip names it or its adapter
};

struct AdapterAddressUse {
    std::string adapter;
    std::optional<protocol::Ipv4> address; // none for an adapter without one
    AddressUse use;
};

// Every address of every adapter, in the system's order, with whether a search uses it and why not.
std::vector<AdapterAddressUse> addressUses(const std::vector<platform::Adapter>& adapters, const AdapterChoice& choice);

// The adapters with only the addresses the choice uses; an adapter left with none is left out.
std::vector<platform::Adapter> chosenAdapters(const std::vector<platform::Adapter>& adapters,
                                              const AdapterChoice& choice);

// The items of --from and --skip that name no adapter and no address among these.
std::vector<std::string> unmatchedItems(const std::vector<platform::Adapter>& adapters, const AdapterChoice& choice);

} // namespace ombrix::session
