/*
 * Joins a search to planAssignment: one offerAssignment runs the search it is handed and plans on
 * the inventory found, the other plans on an inventory the caller already holds.
 */
#include "session/assignment_offer.h"

namespace ombrix::session {

std::optional<protocol::Ipv4> assignmentMask(const std::optional<protocol::Ipv4>& given, const protocol::Ipv4& first,
                                             const std::vector<platform::Adapter>& adapters) {
    return given ? given : subnetMaskFor(first, adapters);
}

AssignmentOffer offerAssignment(const AssignRequest& request, const std::vector<BatchEntry>& site,
                                const std::vector<platform::Adapter>& adapters, platform::NeighbourProbe& probe,
                                const PlanRules& rules, const SearchAfresh& search) {
    AssignmentOffer offer;
    offer.listed = search();
    // After a failed search the plan stays empty with no refusal set, so callers must look at
    // listed before they read a missing refusal as consent.
    if (offer.listed) offer.planned = offerAssignment(request, site, *offer.listed, adapters, probe, rules);
    return offer;
}

AssignmentPlan offerAssignment(const AssignRequest& request, const std::vector<BatchEntry>& site,
                               const Inventory& listed, const std::vector<platform::Adapter>& adapters,
                               platform::NeighbourProbe& probe, const PlanRules& rules) {
    return planAssignment(request, site, listed, adapters, probe, rules);
}

} // namespace ombrix::session
