#pragma once
// The checks a change makes on values, for a front that reads numbers rather than the window's
// texts: the window's rules (no zero as an address's first or last octet, none as a mask's first,
// a gateway either 0.0.0.0 or with a first octet other than zero) and what the request can carry.
#include "config/setting_table.h"

#include <optional>
#include <string>
#include <vector>

namespace ombrix::config {

struct SettingProblem {
    Setting setting;
    std::string why; // "10.51.1.0: the last octet must not be 0"
};

// The first setting the request must not carry, in request order, or nullopt.
std::optional<SettingProblem> checkSettings(const protocol::ConfigSettings& settings);

// What the request may carry but is likely a slip: a mask whose ones are not contiguous, and a
// gateway outside the new address's subnet. The command line warns of them, or refuses them when
// asked to be strict.
std::vector<SettingProblem> adviseSettings(const protocol::ConfigSettings& settings);

// A gateway of 0.0.0.0 makes the request end after the subnet mask.
bool isShortRequest(const protocol::ConfigSettings& settings);

} // namespace ombrix::config
