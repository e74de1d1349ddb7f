#include "session/watch_status.h"

#include <algorithm>

namespace ombrix::session {

void WatchStatus::count(std::int64_t durationMs, std::int64_t nowMs) {
    ++m_searches;
    m_searchMs += std::max<std::int64_t>(durationMs, 0);
    m_lastSearchAt = nowMs;
}

void WatchStatus::failed(std::int64_t durationMs, std::int64_t nowMs) {
    count(durationMs, nowMs);
    ++m_failed;
}

void WatchStatus::searched(const Inventory& inventory, const std::vector<WatchEvent>& events, std::int64_t durationMs,
                           std::int64_t nowMs) {
    count(durationMs, nowMs);
    m_lost += inventory.lost + inventory.lostOnRepeat.value_or(0);
    for (auto& [mac, status] : m_terminals) status.answeredLast = false;
    std::map<protocol::Ipv4, std::size_t> reporting;
    for (const Terminal& terminal : inventory.terminals) {
        const auto& record = terminal.record();
        ++reporting[record.ipAddress];
        if (!m_terminals.count(record.mac) && !makeRoom()) continue;
        TerminalStatus& status = m_terminals[record.mac];
        status.record = record;
        status.answeredLast = true;
        status.lastAnswerMs = nowMs;
    }
    for (const WatchEvent& event : events) {
        if (event.kind != WatchEventKind::Changed) continue;
        if (auto it = m_terminals.find(event.mac); it != m_terminals.end()) ++it->second.changes;
    }
    m_shared.clear();
    for (const auto& [ip, count] : reporting) {
        if (count > 1) m_shared.emplace(ip, count);
    }
}

bool WatchStatus::makeRoom() {
    if (m_terminals.size() < MaxTerminalsWatched) return true;
    auto longestSilent = m_terminals.end();
    for (auto it = m_terminals.begin(); it != m_terminals.end(); ++it) {
        if (it->second.answeredLast) continue;
        if (longestSilent == m_terminals.end() || it->second.lastAnswerMs < longestSilent->second.lastAnswerMs) {
            longestSilent = it;
        }
    }
    // All answered this very search: the newcomer waits for a search with room.
    if (longestSilent == m_terminals.end()) return false;
    m_terminals.erase(longestSilent);
    return true;
}

} // namespace ombrix::session
