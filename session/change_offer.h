#pragma once
// Changes the user gave (`set`: one terminal; `apply`: a file), planned on a search made for them,
// as every front offers them before anything is sent.
#include "session/batch_plan.h"
#include "session/search_afresh.h"

#include <optional>
#include <vector>

namespace ombrix::session {

struct ChangeOffer {
    std::optional<Inventory> listed; // the search decided on; nullopt when it failed
    BatchPlan plan;
    // The one terminal named did not answer and not all six settings were given: nothing to send.
    bool silent() const {
        return plan.problems.size() == 1 && plan.problems.front().kind == PlanProblemKind::SilentIncomplete;
    }
};

ChangeOffer offerChanges(const std::vector<BatchEntry>& entries, const PlanRules& rules, const SearchAfresh& search);

} // namespace ombrix::session
