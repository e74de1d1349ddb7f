#pragma once
// New addresses as every front offers them (`ombrix assign`, the window's Give addresses...): the
// range and mask read from what the user typed, and the plan made on a search made for it (see
// address_assignment.h). The fronts word the plan and its refusal, ask, and run its changes as the
// Assign change job.
#include "session/address_assignment.h"
#include "session/search_afresh.h"

#include <optional>
#include <vector>

namespace ombrix::session {

// The mask the terminals get: the one given (typed, or the range's /NN), else that of the PC's
// subnet that holds the range's first address; nullopt when none does and none was given.
std::optional<protocol::Ipv4> assignmentMask(const std::optional<protocol::Ipv4>& given, const protocol::Ipv4& first,
                                             const std::vector<platform::Adapter>& adapters);

struct AssignmentOffer {
    std::optional<Inventory> listed; // the search decided on; nullopt when it failed
    AssignmentPlan planned;          // empty when the search failed
};

// Asks the segment (`probe`) which addresses of the range are free once the search is made; nothing
// is sent to a terminal. With a site file (`site`): its doors keep their planned addresses, and an
// address it plans for any door is passed over.
AssignmentOffer offerAssignment(const AssignRequest& request, const std::vector<BatchEntry>& site,
                                const std::vector<platform::Adapter>& adapters, platform::NeighbourProbe& probe,
                                const PlanRules& rules, const SearchAfresh& search);
// The same on terminals listed already: the window's dialog plans every Plan click on the list of
// the search made as it opened, and searches no more.
AssignmentPlan offerAssignment(const AssignRequest& request, const std::vector<BatchEntry>& site,
                               const Inventory& listed, const std::vector<platform::Adapter>& adapters,
                               platform::NeighbourProbe& probe, const PlanRules& rules);

} // namespace ombrix::session
