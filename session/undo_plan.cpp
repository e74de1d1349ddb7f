#include "session/undo_plan.h"

#include <map>

namespace ombrix::session {
namespace {

SettingsGiven allOf(const protocol::ConfigSettings& settings) {
    SettingsGiven given;
    for (const auto& row : config::SettingRows) given[row.setting] = config::valueIn(row.setting, settings);
    return given;
}

// Whether the search shows the terminal with every setting the settings carry (as a
// verification reads it, a short request's address and mask only).
Verification reported(const Inventory& inventory, const protocol::ConfigSettings& settings) {
    return verifyChange(std::optional(inventory), settings);
}

} // namespace

UndoPlan planUndo(const std::vector<JournalledChange>& changes, const Inventory& inventory) {
    // Each terminal's chosen changes, oldest first, in the order of their newest.
    std::vector<protocol::MacAddress> order;
    std::map<protocol::MacAddress, std::vector<const JournalledChange*>> byMac;
    for (auto change = changes.rbegin(); change != changes.rend(); ++change) {
        auto& own = byMac[change->mac];
        if (own.empty()) order.push_back(change->mac);
        own.insert(own.begin(), &*change);
    }
    UndoPlan plan;
    for (auto mac = order.rbegin(); mac != order.rend(); ++mac) {
        const auto& own = byMac[*mac];
        const JournalledChange& oldest = *own.front();
        const JournalledChange& newest = *own.back();
        if (!oldest.before || !newest.after) {
            plan.problems.push_back({UndoProblemKind::NothingBefore, *mac, oldest.before ? newest.time : oldest.time});
            continue;
        }
        if (reported(inventory, *oldest.before).verified()) {
            plan.alreadyBefore.push_back(*mac);
            continue;
        }
        if (auto now = reported(inventory, *newest.after); !now.verified()) {
            plan.problems.push_back({UndoProblemKind::NotAsLeft, *mac, newest.time, std::move(now), *newest.after});
            continue;
        }
        BatchEntry entry{0, *mac, allOf(*oldest.before), {}};
        for (const auto* change : own) entry.undoes.push_back(change->time);
        plan.entries.push_back(std::move(entry));
    }
    return plan;
}

} // namespace ombrix::session
