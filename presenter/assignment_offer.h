#pragma once
// "Give addresses..." in the window: new terminals that share one address each given the next
// free address of a range, planned as `ombrix assign` plans it. The dialog shows the plan (who gets
// which address, what was passed over and why) and sends only once the user confirms; a plan that
// cannot be sent says why.
#include "platform/adapter_listing.h"
#include "platform/neighbour_probe.h"
#include "session/address_assignment.h"
#include "session/inventory.h"

#include <optional>
#include <string>
#include <vector>

namespace ombrix::presenter {

// The dialog's fields as typed.
struct AddressFields {
    std::string first;
    std::string last;
    std::string gateway;
    std::string mask; // empty: the mask of the PC's subnet that holds the range
};

// Whether the item is offered: some terminal needs an address, as `assign` takes them when none are
// named (with a site file open, a door at its planned address does not).
bool addressesShared(const session::Inventory& listed, const std::vector<session::BatchEntry>& site = {});

// The mask the dialog proposes for a first address: that of the PC's subnet holding it, or empty.
std::string proposedMask(const std::string& first, const std::vector<platform::Adapter>& adapters);

struct AssignmentOffer {
    std::vector<std::string> refusal; // empty when the plan may be sent; else why not, a line each
    std::vector<std::string> plan;    // the plan in words, shown before anything is sent
    session::BatchPlan changes;       // what is sent once the user confirms
};

// Asks the segment (`probe`) which addresses of the range are free; nothing is sent to a terminal.
// With the site file open in the window (`site`), planned as `assign --expect` plans: its doors keep
// their planned addresses, and an address it plans for any door is passed over.
AssignmentOffer offerAssignment(const AddressFields& fields, const session::Inventory& listed,
                                const std::vector<platform::Adapter>& adapters, platform::NeighbourProbe& probe,
                                const std::vector<session::BatchEntry>& site = {});

} // namespace ombrix::presenter
