/*
 * Plans moving a door's settings onto the terminal that takes its place, from the site's rows and
 * one search's inventory. offerReplacement runs the search and hands a successful result to
 * planReplacement, which first settles the pair, then gathers the objections that can be read from
 * its inputs, and leaves addressProblem, which may probe the network, until none of those stands.
 * Objections collect in `problems`; planBatch is reached only while that list is empty. The result
 * points into the caller's `site` rows, so these must outlive it unchanged.
 */
#include "session/replacement.h"

#include "protocol/ipv4.h"
#include "protocol/mac_address.h"

#include <algorithm>

namespace ombrix::session {
namespace {

// The first row with that MAC counts if several carry it. The pointer goes into `site`, not to a
// copy.
const BatchEntry* rowOf(const std::vector<BatchEntry>& site, const protocol::MacAddress& mac) {
    const auto row = std::find_if(site.begin(), site.end(), [&](const BatchEntry& e) { return e.mac == mac; });
    return row == site.end() ? nullptr : &*row;
}

// The door the user named, or a problem saying why there is none.
const BatchEntry* namedDoor(const ReplacementChoice& choice, const std::vector<BatchEntry>& site,
                            std::vector<ReplacementProblem>& problems) {
    // A MAC decides alone: a name given with it is not compared. Without one, `choice.door` must
    // be set, as it is dereferenced below; the caller checks that one of the two is.
    if (choice.old) {
        const BatchEntry* row = rowOf(site, *choice.old);
        if (!row) problems.push_back({ReplacementProblemKind::NoSuchDoor, {}, {}, choice.old});
        return row;
    }
    std::vector<const BatchEntry*> rows;
    for (const auto& entry : site) {
        if (entry.door.name == *choice.door) rows.push_back(&entry);
    }
    if (rows.size() == 1) return rows.front();
    if (rows.empty()) {
        problems.push_back({ReplacementProblemKind::NoSuchDoor, {}, {}, {}, *choice.door});
    } else {
        std::vector<int> lines;
        for (const auto* row : rows) lines.push_back(row->line);
        problems.push_back({ReplacementProblemKind::AmbiguousDoor, {}, lines, {}, *choice.door});
    }
    return nullptr;
}

// Who holds the door's address now, other than the new terminal: a terminal that answered with
// it, else whatever the segment answers for it.
std::optional<ReplacementProblem> addressProblem(const protocol::Ipv4& address, const protocol::MacAddress& with,
                                                 const Inventory& inventory,
                                                 const std::vector<platform::Adapter>& adapters,
                                                 platform::NeighbourProbe& probe) {
    // Finding the new terminal on the address does not end the loop: another terminal may report
    // the same one, and that still refuses the replacement.
    bool heldByTheNewOne = false;
    for (const auto& terminal : inventory.terminals) {
        if (terminal.record().ipAddress != address) continue;
        if (terminal.record().mac == with) {
            heldByTheNewOne = true;
            continue;
        }
        return ReplacementProblem{ReplacementProblemKind::AddressHeld, {}, {}, terminal.record().mac};
    }
    // Without this return the probe could be answered by the new terminal itself, which would then
    // pass for a foreign holder.
    if (heldByTheNewOne) return std::nullopt;
    if (!inAnySubnet(address, adapters)) {
        return ReplacementProblem{ReplacementProblemKind::AddressUnknown,
                                  {},
                                  {},
                                  {},
                                  "it is in none of this PC's subnets, so the segment cannot be asked"};
    }
    const auto answers = probe.probe({address});
    // One address was asked about, so one answer is expected; front() below relies on there being
    // one.
    if (answers.size() != 1) {
        return ReplacementProblem{ReplacementProblemKind::AddressUnknown, {}, {}, {}, "the system gave no answer"};
    }
    // Only silence frees the address; an unknown answer leaves the switch and is refused with the
    // probe's own detail.
    switch (answers.front().answer) {
    case platform::NeighbourAnswer::Silent: return std::nullopt;
    case platform::NeighbourAnswer::Answered:
        return ReplacementProblem{ReplacementProblemKind::AddressHeld, {}, {}, {}, answers.front().detail};
    case platform::NeighbourAnswer::Unknown: break;
    }
    return ReplacementProblem{ReplacementProblemKind::AddressUnknown, {}, {}, {}, answers.front().detail};
}

} // namespace

Replacement planReplacement(const ReplacementChoice& choice, const std::vector<BatchEntry>& site,
                            const Inventory& inventory, const std::vector<platform::Adapter>& adapters,
                            platform::NeighbourProbe& probe, const PlanRules& rules) {
    Replacement r;
    // Both lists are filled before any return, so a NotNamed result still carries the doors and
    // terminals to choose from.
    for (const auto& entry : site) {
        if (!inventory.find(entry.mac)) r.missingDoors.push_back(&entry);
    }
    for (const auto& terminal : inventory.terminals) {
        if (!rowOf(site, terminal.record().mac)) r.newTerminals.push_back(terminal.record().mac);
    }
    if (choice.namesNothing()) {
        // Two missing doors and one new terminal, for example, give no pair: either door could be
        // meant.
        if (r.missingDoors.size() != 1 || r.newTerminals.size() != 1) {
            r.problems.push_back({ReplacementProblemKind::NotNamed});
            return r;
        }
        r.door = r.missingDoors.front();
        r.with = r.newTerminals.front();
        r.proposed = true;
    } else {
        if (choice.door || choice.old) r.door = namedDoor(choice, site, r.problems);
        r.with = choice.with;
        // Returning here keeps an unknown or ambiguous door from being reported as NotNamed too.
        // Past the next check, door and terminal are both set, as the code below needs.
        if (!r.problems.empty()) return r;
        if (!r.door || !r.with) {
            r.problems.push_back({ReplacementProblemKind::NotNamed});
            return r;
        }
    }
    // From here to the return after the settings check, problems add up, so one run can show
    // several.
    if (inventory.find(r.door->mac))
        r.problems.push_back({ReplacementProblemKind::OldStillAnswers, {}, {}, r.door->mac});
    if (const BatchEntry* row = rowOf(site, *r.with)) {
        r.problems.push_back({ReplacementProblemKind::NewIsADoor, {}, {row->line}, r.with, row->door.name});
    } else if (!inventory.find(*r.with)) {
        r.problems.push_back({ReplacementProblemKind::NewDidNotAnswer, {}, {}, r.with});
    }
    std::vector<config::Setting> missing;
    for (const auto& row : config::SettingRows) {
        if (!r.door->given[row.setting]) missing.push_back(row.setting);
    }
    if (!missing.empty()) r.problems.push_back({ReplacementProblemKind::SettingsMissing, missing});
    if (!r.problems.empty()) return r;

    // The missing-settings check comes first because this dereferences the Ip setting; std::get
    // throws if the value holds another type.
    const auto address = std::get<protocol::Ipv4>(*r.door->given[config::Setting::Ip]);
    if (auto held = addressProblem(address, *r.with, inventory, adapters, probe)) {
        r.problems.push_back(std::move(*held));
        return r;
    }
    // The door's row under the new terminal's MAC: it keeps the line number, settings and door
    // texts, while `replaces` carries the old MAC and the door's name.
    BatchEntry change{r.door->line, *r.with, r.door->given, r.door->door};
    change.replaces = journal::Replaced{r.door->mac, r.door->door.name};
    r.plan = planBatch({change}, inventory, rules);
    // The details stay in `r.plan`. A plan with neither problems nor changes adds nothing here,
    // yet mayBeSent() is still false for it.
    if (!r.plan.problems.empty()) r.problems.push_back({ReplacementProblemKind::PlanRefused});
    return r;
}

ReplacementOffer offerReplacement(const ReplacementChoice& choice, const std::vector<BatchEntry>& site,
                                  const std::vector<platform::Adapter>& adapters, platform::NeighbourProbe& probe,
                                  const PlanRules& rules, const SearchAfresh& search) {
    ReplacementOffer offer;
    offer.listed = search();
    // After a failed search the replacement keeps its defaults: its `problems` is empty too, so
    // `listed` has to be checked to tell the failure.
    if (offer.listed) offer.replacement = planReplacement(choice, site, *offer.listed, adapters, probe, rules);
    return offer;
}

} // namespace ombrix::session
