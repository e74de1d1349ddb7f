#pragma once
// A site watched search after search: what changed since the search before, as events. Only the
// terminals listed now or missed fewer than `goneAfter` times are kept, so memory stays as large
// as the site however long the watch runs.
#include "session/inventory.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace ombrix::session {

enum class WatchEventKind { Appeared, Changed, Gone, SharedIpBegun, SharedIpEnded, AnswersLost };

struct WatchEvent {
    WatchEventKind kind;
    protocol::MacAddress mac{};                // Appeared, Changed, Gone
    protocol::DeviceRecord record;             // Appeared, Changed: as it answers now; Gone: as it last did
    protocol::DeviceRecord previous;           // Changed: as it answered before
    std::vector<std::string> changedSettings;  // Changed: "ip", "model", ...
    protocol::Ipv4 ip{};                       // SharedIpBegun, SharedIpEnded
    std::vector<protocol::MacAddress> sharing; // SharedIpBegun: the terminals that share it
    std::uint64_t lost = 0;                    // AnswersLost
};

class SiteWatch {
public:
    explicit SiteWatch(int goneAfter = 3) : m_goneAfter(goneAfter) {}

    // The events of one more search, in a stable order: lost answers, appeared and changed in list
    // order, gone, then shared addresses begun and ended.
    std::vector<WatchEvent> update(const Inventory& inventory);

    std::size_t terminalsKept() const { return m_known.size(); }

private:
    struct Known {
        protocol::DeviceRecord record;
        int missed = 0;
    };
    int m_goneAfter;
    std::map<protocol::MacAddress, Known> m_known;
    std::set<protocol::Ipv4> m_sharedIps;
};

// What a watch saw, said once at its end.
struct WatchTally {
    std::size_t searches = 0;
    std::size_t listed = 0; // terminals listed at the end
    std::size_t appeared = 0;
    std::size_t changed = 0;
    std::size_t gone = 0;
    std::size_t failed = 0;  // searches that could not be made (no usable address, an endpoint error)
    bool lastFailed = false; // the last one among them
    bool expected = false;   // with a site's expectation: the two counts below
    std::size_t missing = 0;
    std::size_t different = 0;

    // One more search: made or not, and the events of one that was.
    void searched(bool made, const std::vector<WatchEvent>& events);
    // The watch's outcome: something is missing or different, or the last search failed.
    bool wellAtEnd() const { return missing == 0 && different == 0 && !lastFailed; }
};

} // namespace ombrix::session
