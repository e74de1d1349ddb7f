/*
 * Runs the caller's search once and plans the entries on it; a failed search leaves the plan
 * empty.
 */
#include "session/change_offer.h"

namespace ombrix::session {

ChangeOffer offerChanges(const std::vector<BatchEntry>& entries, const PlanRules& rules, const SearchAfresh& search) {
    ChangeOffer offer;
    offer.listed = search();
    if (offer.listed) offer.plan = planBatch(entries, *offer.listed, rules);
    return offer;
}

} // namespace ombrix::session
