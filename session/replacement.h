#pragma once
// A door's terminal replaced by a new one (`ombrix replace`, Site doors' Replace with...): the
// door's planned settings, all six from its row of the site file, sent to the new terminal as
// `set` sends them. Decided on a search made for it and on what the segment answers for the
// door's address; nothing is guessed but the one pair a site can offer (one door missing, one
// terminal new), and that only proposed.
#include "platform/adapter_listing.h"
#include "platform/neighbour_probe.h"
#include "session/batch_plan.h"
#include "session/inventory.h"
#include "session/search_afresh.h"

#include <optional>
#include <string>
#include <vector>

namespace ombrix::session {

// What the user names: the door (by its name, or by its terminal's MAC) and the new terminal.
// Neither named: the pair is proposed when exactly one door is missing and one terminal is new.
struct ReplacementChoice {
    std::optional<std::string> door; // as the site file writes the name (UTF-8)
    std::optional<protocol::MacAddress> old;
    std::optional<protocol::MacAddress> with;
    bool namesNothing() const { return !door && !old && !with; }
};

enum class ReplacementProblemKind {
    NoSuchDoor,      // no row of the site file is that door
    AmbiguousDoor,   // several rows carry that name: `lines`
    NotNamed,        // a door or a new terminal is to be named: see the offer's lists
    OldStillAnswers, // the door's terminal answered the search
    NewIsADoor,      // the new terminal is a door of the site already (`lines`)
    NewDidNotAnswer, // the new terminal is not among those that answered
    SettingsMissing, // the door's row lacks `settings`
    AddressHeld,     // the door's address is held now: by terminal `mac`, or by a host (`detail`)
    AddressUnknown,  // whether the door's address is free cannot be told: `detail` says why
    PlanRefused,     // the plan of the change has problems (the offer's plan says which)
};

struct ReplacementProblem {
    ReplacementProblemKind kind;
    std::vector<config::Setting> settings{};
    std::vector<int> lines{};
    std::optional<protocol::MacAddress> mac{};
    std::string detail{};
};

struct Replacement {
    const BatchEntry* door = nullptr; // the door's row in the site given to planReplacement
    std::optional<protocol::MacAddress> with;
    bool proposed = false;                       // neither was named: the site's one missing door and one new terminal
    std::vector<const BatchEntry*> missingDoors; // doors whose terminal did not answer, in the file's order
    std::vector<protocol::MacAddress> newTerminals; // terminals the site does not list, in the list's order
    std::vector<ReplacementProblem> problems;       // none when the plan may be sent
    BatchPlan plan;                                 // the one change for the new terminal
    bool mayBeSent() const { return problems.empty() && plan.problems.empty() && !plan.changes.empty(); }
};

// The site's rows and the search's terminals; asks the probe about the door's address only when no
// terminal holds it and nothing else refused the replacement.
Replacement planReplacement(const ReplacementChoice& choice, const std::vector<BatchEntry>& site,
                            const Inventory& inventory, const std::vector<platform::Adapter>& adapters,
                            platform::NeighbourProbe& probe, const PlanRules& rules);

struct ReplacementOffer {
    std::optional<Inventory> listed; // the search decided on; nullopt when it failed
    Replacement replacement;         // empty when the search failed
};

ReplacementOffer offerReplacement(const ReplacementChoice& choice, const std::vector<BatchEntry>& site,
                                  const std::vector<platform::Adapter>& adapters, platform::NeighbourProbe& probe,
                                  const PlanRules& rules, const SearchAfresh& search);

} // namespace ombrix::session
