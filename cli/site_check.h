#pragma once
// A site's expected terminals against a search: every terminal of either marked ok, missing, new
// or different (naming the settings). The expectation is a CSV file in the form `scan --format csv`
// writes: a mac column and any of the settings' columns; what a line leaves empty is not compared.
#include "cli/batch_plan.h"

#include <string>
#include <vector>

namespace ombrix::cli {

enum class SiteMark { Ok, Missing, New, Different };

struct SiteCheck {
    protocol::MacAddress mac{};
    SiteMark mark = SiteMark::Ok;
    std::vector<config::Setting> differing; // Different: the settings that do not match
    const BatchEntry* expected = nullptr;   // nullptr for New
};

// One check per listed terminal in list order, then one per expected terminal that did not answer.
std::vector<SiteCheck> checkSite(const std::vector<BatchEntry>& expected, const session::Inventory& inventory);

// "ok", "missing", "new", "different: ip, mask"
std::string siteMarkWords(const SiteCheck& check);

} // namespace ombrix::cli
