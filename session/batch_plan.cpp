#include "session/batch_plan.h"

#include "session/change_outcome.h"

#include <algorithm>
#include <map>
#include <set>
#include <variant>

namespace ombrix::session {

std::vector<PlanProblem> addressClashes(const BatchPlan& plan, const Inventory& inventory) {
    std::vector<PlanProblem> clashes;
    std::map<protocol::MacAddress, protocol::Ipv4> ipOfMac;
    // Builds the addresses as they would be after the plan: the reported ones first, then the
    // planned ones over them. Two terminals that swap .10 and .11 therefore do not clash.
    for (const auto& terminal : inventory.terminals) ipOfMac[terminal.record().mac] = terminal.record().ipAddress;
    for (const auto& change : plan.changes) ipOfMac[change.settings.mac] = change.settings.ipAddress;
    std::set<protocol::MacAddress> putBack;
    for (const auto& change : plan.changes) {
        if (plan.putsBackOneJob && !change.undoes.empty()) putBack.insert(change.settings.mac);
    }
    std::map<protocol::Ipv4, std::vector<protocol::MacAddress>> macsOfIp;
    for (const auto& [mac, ip] : ipOfMac) macsOfIp[ip].push_back(mac);
    for (const auto& change : plan.changes) {
        // A change that keeps the terminal's address causes no new sharing, so other settings can
        // be changed while the address is still shared.
        if (change.current && change.current->ipAddress == change.settings.ipAddress) continue;
        const auto& sharing = macsOfIp[change.settings.ipAddress];
        // The list includes the changed terminal itself, so a single MAC means that it has the
        // address to itself.
        if (sharing.size() < 2) continue;
        // Terminals an undo of one job puts back together onto the address they shared when the job
        // found them (the factory address an `assign` took them from) only return to what was.
        if (std::all_of(sharing.begin(), sharing.end(), [&](const auto& mac) { return putBack.count(mac) > 0; })) {
            continue;
        }
        // Two changes that meet on one address each get a problem, each naming the other.
        PlanProblem problem{PlanProblemKind::WouldShareAddress, change.line, change.settings.mac};
        problem.address = change.settings.ipAddress;
        for (const auto& mac : sharing) {
            if (mac != change.settings.mac) problem.sharing.push_back(mac);
        }
        clashes.push_back(std::move(problem));
    }
    return clashes;
}

namespace {

// The given values a spreadsheet likely damaged, taken out of `given` so that the terminal keeps
// its own.
std::vector<DamagedValue> takeDamaged(SettingsGiven& given, const protocol::DeviceRecord* current) {
    std::vector<DamagedValue> damaged;
    // Damage is judged against what the terminal reports, so without a report the given values
    // stay as they are.
    if (!current) return damaged;
    const auto reported = protocol::settingsReported(*current);
    for (const auto& row : config::SettingRows) {
        // A reference into given, so the reset below removes the value there; it is copied into
        // the damaged list first.
        auto& value = given[row.setting];
        if (!value) continue;
        if (auto why = config::spreadsheetDamage(*value, config::valueIn(row.setting, reported))) {
            damaged.push_back({row.setting, *value, std::move(*why)});
            value.reset();
        }
    }
    return damaged;
}

// One terminal's change, or why not.
std::variant<PlannedChange, PlanProblem> planChange(const BatchEntry& entry, const Inventory& inventory,
                                                    const PlanRules& rules) {
    PlanProblem problem{PlanProblemKind::SilentIncomplete, entry.line, entry.mac};
    const Pick pick = pickTerminal(inventory, entry.mac);
    if (pick.kind == PickKind::AnsweredDifferently) {
        const auto& device = pick.terminal->device;
        problem.kind = PlanProblemKind::AnsweredDifferently;
        problem.answers = {device.source};
        problem.answers.insert(problem.answers.end(), device.differingAnswers.begin(), device.differingAnswers.end());
        return problem;
    }
    const protocol::DeviceRecord* current = pick.terminal ? &pick.terminal->record() : nullptr;
    SettingsGiven given = entry.given;
    auto damaged = takeDamaged(given, current);
    const auto settings = settingsForChange(entry.mac, current, given);
    if (!settings) return problem;
    if (auto refused = config::checkSettings(*settings)) {
        problem.kind = PlanProblemKind::Refused;
        problem.setting = std::move(refused);
        return problem;
    }
    if (auto dropped = settingsAShortRequestDrops(current, *settings); !dropped.empty()) {
        problem.kind = PlanProblemKind::ShortRequestDrops;
        problem.dropped = std::move(dropped);
        return problem;
    }
    PlannedChange change{entry.line,
                         *settings,
                         current ? std::optional(*current) : std::nullopt,
                         config::adviseSettings(*settings),
                         std::move(damaged),
                         entry.undoes,
                         entry.replaces};
    if (rules.strict && !change.advice.empty()) {
        problem.kind = PlanProblemKind::RefusedStrict;
        problem.setting = change.advice.front();
        return problem;
    }
    return change;
}

} // namespace

// A later entry for the same MAC replaces the door, but one that names nothing leaves the earlier
// door in place.
DoorBook doorsOf(const std::vector<BatchEntry>& entries) {
    DoorBook doors;
    for (const auto& entry : entries) {
        if (!entry.door.namesNothing()) doors[entry.mac] = entry.door;
    }
    return doors;
}

// False when nothing is known of the terminal's current settings, so such a change is kept among
// those to send.
bool PlannedChange::changesNothing() const { return current && protocol::settingsReported(*current) == settings; }

BatchPlan planBatch(const std::vector<BatchEntry>& entries, const Inventory& inventory, const PlanRules& rules) {
    BatchPlan plan;
    plan.putsBackOneJob = rules.putsBackOneJob;
    for (const BatchEntry& entry : entries) {
        auto planned = planChange(entry, inventory, rules);
        if (auto* problem = std::get_if<PlanProblem>(&planned)) {
            plan.problems.push_back(std::move(*problem));
            continue;
        }
        auto& change = std::get<PlannedChange>(planned);
        if (change.changesNothing() && !rules.force) {
            plan.unchanged.push_back(std::move(change));
        } else {
            plan.changes.push_back(std::move(change));
        }
    }
    // Runs once all changes are known. A clashing change stays in plan.changes as well, so a
    // caller must check problems before sending, as planAssignment does by refusing.
    for (auto& clash : addressClashes(plan, inventory)) plan.problems.push_back(std::move(clash));
    return plan;
}

} // namespace ombrix::session
