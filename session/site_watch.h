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

} // namespace ombrix::session
