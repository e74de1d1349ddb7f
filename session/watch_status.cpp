#include "session/watch_status.h"

#include <algorithm>
#include <tuple>

namespace ombrix::session {

WatchStatus::WatchStatus(const std::vector<protocol::MacAddress>& expected) { expect(expected); }

void WatchStatus::expect(const std::vector<protocol::MacAddress>& expected) {
    for (auto& [mac, status] : m_terminals) status.expected = false;
    for (const auto& mac : expected) {
        TerminalStatus& status = m_terminals[mac];
        status.record.mac = mac;
        status.expected = true;
    }
    std::erase_if(m_terminals, [](const auto& kept) { return !kept.second.expected && kept.second.answers == 0; });
    const auto expectedCount = static_cast<std::size_t>(
        std::count_if(m_terminals.begin(), m_terminals.end(), [](const auto& kept) { return kept.second.expected; }));
    m_unexpectedKept = m_terminals.size() - expectedCount;
    m_unexpectedRoom = expectedCount < MaxTerminalsWatched ? MaxTerminalsWatched - expectedCount : 0;
}

void WatchStatus::count(std::int64_t durationMs, std::int64_t nowMs) {
    ++m_searches;
    // A negative duration counts as 0, so the total never falls.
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
    // Reset before the list is read, since makeRoom() passes over terminals already marked as
    // answering.
    for (auto& [mac, status] : m_terminals) status.answeredLast = false;
    std::map<protocol::Ipv4, std::size_t> reporting;
    for (const Terminal& terminal : inventory.terminals) {
        const auto& record = terminal.record();
        // Counted before room is sought, so a terminal that is not kept still counts towards a
        // shared address.
        ++reporting[record.ipAddress];
        auto kept = m_terminals.find(record.mac);
        if (kept == m_terminals.end()) {
            if (!makeRoom()) continue;
            kept = m_terminals.emplace(record.mac, TerminalStatus{}).first;
            ++m_unexpectedKept;
        }
        TerminalStatus& status = kept->second;
        status.record = record;
        status.answeredLast = true;
        ++status.answers;
        status.lastAnswerMs = nowMs;
    }
    for (const WatchEvent& event : events) {
        if (event.kind != WatchEventKind::Changed) continue;
        // A changed terminal may not have been kept; its event is then passed over.
        if (auto it = m_terminals.find(event.mac); it != m_terminals.end()) ++it->second.changes;
    }
    m_shared.clear();
    for (const auto& [ip, count] : reporting) {
        if (count > 1) m_shared.emplace(ip, count);
    }
}

bool WatchStatus::makeRoom() {
    if (m_unexpectedKept < m_unexpectedRoom) return true;
    // Of the unexpected terminals that did not answer the search being counted: one seen only once
    // first, then the one silent longest.
    auto leaving = m_terminals.end();
    // False sorts before true, so a terminal with one answer at 9000 leaves before one with
    // several, last heard at 1000.
    auto rank = [](const TerminalStatus& s) { return std::make_tuple(s.answers > 1, s.lastAnswerMs); };
    for (auto it = m_terminals.begin(); it != m_terminals.end(); ++it) {
        if (it->second.expected || it->second.answeredLast) continue;
        if (leaving == m_terminals.end() || rank(it->second) < rank(leaving->second)) leaving = it;
    }
    // All answered this very search: the newcomer waits for a search with room.
    if (leaving == m_terminals.end()) return false;
    m_terminals.erase(leaving);
    --m_unexpectedKept;
    ++m_evicted;
    return true;
}

} // namespace ombrix::session
