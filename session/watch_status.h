#pragma once
// What a watch knows after each search, for a monitoring system to read: every terminal seen or
// expected, with whether it answered the last search, when it last answered and how often its
// settings changed; the addresses reported by more than one terminal; and the searches' own counts.
// It is updated from the same inventory and events the watch's lines come from, and kept typed:
// the exposition text is written from it at the edge (pages/metrics_text.h).
#include "session/site_watch.h"

#include <cstdint>
#include <map>
#include <vector>

namespace ombrix::session {

// Terminals kept at most. The site's expected terminals are always kept; of the others, one seen
// only once goes first (a host spraying answers with made-up MACs brings thousands of those), then
// the one silent longest, when a search brings more.
inline constexpr std::size_t MaxTerminalsWatched = 10000;

struct TerminalStatus {
    protocol::DeviceRecord record; // as it last answered; only the MAC while it never has
    bool expected = false;         // the site file lists it
    bool answeredLast = false;
    std::uint64_t answers = 0;     // searches it answered
    std::int64_t lastAnswerMs = 0; // Unix time in milliseconds; meaningless while answers == 0
    std::uint64_t changes = 0;     // searches that found its settings changed
};

class WatchStatus {
public:
    // `expected`: the terminals the site file lists, kept from the first search on whether they
    // answer or not.
    explicit WatchStatus(const std::vector<protocol::MacAddress>& expected = {});
    // The site file changed: `expected` are its terminals now. One it no longer lists is kept as
    // any other terminal while it has answered, and let go when it never did.
    void expect(const std::vector<protocol::MacAddress>& expected);

    // One search that listed `inventory` (after the watch turned it into `events`), ending at `nowMs`.
    void searched(const Inventory& inventory, const std::vector<WatchEvent>& events, std::int64_t durationMs,
                  std::int64_t nowMs);
    // One search that failed: nothing is known of the terminals, which keep their last state.
    void failed(std::int64_t durationMs, std::int64_t nowMs);

    const std::map<protocol::MacAddress, TerminalStatus>& terminals() const { return m_terminals; }
    // Addresses two or more listed terminals report, with how many do.
    const std::map<protocol::Ipv4, std::size_t>& sharedAddresses() const { return m_shared; }
    std::uint64_t searches() const { return m_searches; }
    std::uint64_t failedSearches() const { return m_failed; }
    std::uint64_t answersLost() const { return m_lost; }
    std::uint64_t evicted() const { return m_evicted; } // terminals let go to stay within the bound
    std::int64_t searchMsTotal() const { return m_searchMs; }
    std::int64_t lastSearchMs() const { return m_lastSearchAt; } // Unix time; 0 before the first

private:
    void count(std::int64_t durationMs, std::int64_t nowMs);
    bool makeRoom(); // false when no kept terminal may go

    std::map<protocol::MacAddress, TerminalStatus> m_terminals;
    std::size_t m_unexpectedKept = 0;
    std::size_t m_unexpectedRoom = MaxTerminalsWatched;
    std::map<protocol::Ipv4, std::size_t> m_shared;
    std::uint64_t m_searches = 0;
    std::uint64_t m_failed = 0;
    std::uint64_t m_lost = 0;
    std::uint64_t m_evicted = 0;
    std::int64_t m_searchMs = 0;
    std::int64_t m_lastSearchAt = 0;
};

} // namespace ombrix::session
