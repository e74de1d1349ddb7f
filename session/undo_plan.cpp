#include "session/undo_plan.h"

#include <algorithm>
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

// Whether a request with these settings carries the setting: a short one (gateway 0.0.0.0) the
// address and mask only.
bool carries(const protocol::ConfigSettings& sent, config::Setting setting) {
    return !config::isShortRequest(sent) || config::rowOf(setting).inShortRequest;
}

// The settings the chosen changes of a terminal did not carry and another hand changed since.
std::vector<config::Setting> changedSince(const std::vector<const journal::JournalledChange*>& own,
                                          const protocol::ConfigSettings& before, const protocol::ConfigSettings& now) {
    std::vector<config::Setting> changed;
    for (const auto& row : config::SettingRows) {
        const bool carried = std::any_of(own.begin(), own.end(), [&](const journal::JournalledChange* change) {
            return change->after && carries(*change->after, row.setting);
        });
        if (!carried && config::valueIn(row.setting, now) != config::valueIn(row.setting, before)) {
            changed.push_back(row.setting);
        }
    }
    return changed;
}

// The settings an undo to `before` would leave as they are now: with gateway 0.0.0.0 before, the
// request is a short one, and what it does not carry stays.
std::vector<config::Setting> notPutBack(const protocol::ConfigSettings& before, const protocol::ConfigSettings& now) {
    std::vector<config::Setting> left;
    for (const auto& row : config::SettingRows) {
        if (!carries(before, row.setting) &&
            config::valueIn(row.setting, now) != config::valueIn(row.setting, before)) {
            left.push_back(row.setting);
        }
    }
    return left;
}

} // namespace

UndoPlan planUndo(const std::vector<journal::JournalledChange>& changes, const Inventory& inventory) {
    // Each terminal's chosen changes, oldest first, in the order of their newest.
    std::vector<protocol::MacAddress> order;
    std::map<protocol::MacAddress, std::vector<const journal::JournalledChange*>> byMac;
    for (auto change = changes.rbegin(); change != changes.rend(); ++change) {
        auto& own = byMac[change->mac];
        if (own.empty()) order.push_back(change->mac);
        own.insert(own.begin(), &*change);
    }
    UndoPlan plan;
    for (auto mac = order.rbegin(); mac != order.rend(); ++mac) {
        const auto& own = byMac[*mac];
        const journal::JournalledChange& oldest = *own.front();
        const journal::JournalledChange& newest = *own.back();
        if (!oldest.before || !newest.after) {
            plan.problems.push_back({UndoProblemKind::NothingBefore, *mac, oldest.before ? newest.time : oldest.time});
            continue;
        }
        // All six as they were before: a verification's reading (the address and mask of a short
        // request) would take a terminal that kept the change's other settings for one put back.
        const Terminal* terminal = inventory.find(*mac);
        if (terminal && protocol::settingsReported(terminal->record()) == *oldest.before) {
            plan.alreadyBefore.push_back(*mac);
            continue;
        }
        if (auto now = reported(inventory, *newest.after); !now.verified()) {
            plan.problems.push_back({UndoProblemKind::NotAsLeft, *mac, newest.time, std::move(now), *newest.after});
            continue;
        }
        const protocol::ConfigSettings now = protocol::settingsReported(terminal->record());
        if (auto changed = changedSince(own, *oldest.before, now); !changed.empty()) {
            plan.problems.push_back({UndoProblemKind::ChangedSince, *mac, newest.time, {}, {}, std::move(changed)});
            continue;
        }
        if (auto left = notPutBack(*oldest.before, now); !left.empty()) {
            plan.problems.push_back({UndoProblemKind::CannotPutBack, *mac, oldest.time, {}, {}, std::move(left)});
            continue;
        }
        BatchEntry entry{0, *mac, allOf(*oldest.before), {}};
        for (const auto* change : own) entry.undoes.push_back(change->time);
        plan.entries.push_back(std::move(entry));
    }
    return plan;
}

} // namespace ombrix::session
