#pragma once
// A site's expected terminals against a search: every terminal of either marked ok, missing, new
// or different (naming the settings). What an expected entry leaves out is not compared.
#include "session/batch_plan.h"

#include <map>
#include <vector>

namespace ombrix::session {

enum class SiteMark { Ok, Missing, New, Different };

struct SiteCheck {
    protocol::MacAddress mac{};
    SiteMark mark = SiteMark::Ok;
    std::vector<config::Setting> differing; // Different: the settings that do not match
    const BatchEntry* expected = nullptr;   // nullptr for New
};

// One check per listed terminal in list order, then one per expected terminal that did not answer.
std::vector<SiteCheck> checkSite(const std::vector<BatchEntry>& expected, const Inventory& inventory);

// Whether the site is not as expected: a terminal of it missing or different. New ones do not count.
bool siteDiffers(const std::vector<SiteCheck>& checks);

// A site's expectation followed search after search (`ombrix watch --expect`): the checks whose
// mark (or the settings it names) changed since the search before; the first search tells every
// mark but ok. Only the MACs of the last search's checks are kept, so memory stays as large as the
// site.
class SiteMarks {
public:
    std::vector<SiteCheck> changed(const std::vector<SiteCheck>& checks);
    // Expected terminals missing or different in the last search.
    std::size_t missing() const { return m_missing; }
    std::size_t different() const { return m_different; }

private:
    struct Told {
        SiteMark mark;
        std::vector<config::Setting> differing;
        bool operator==(const Told&) const = default;
    };
    std::map<protocol::MacAddress, Told> m_marks;
    std::size_t m_missing = 0;
    std::size_t m_different = 0;
};

} // namespace ombrix::session
