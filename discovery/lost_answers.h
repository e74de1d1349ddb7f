#pragma once
// Answers the system dropped for want of buffer room, summed over the endpoints or rounds of one
// search. One that cannot tell (a system that does not count) makes the whole sum unknown: a
// count that left it out would promise more than the search knows.
#include <cstdint>
#include <optional>

namespace ombrix::discovery {

class LostAnswers {
public:
    void add(const std::optional<std::uint64_t>& lost) {
        if (!lost || !m_total) {
            m_total = std::nullopt;
        } else {
            *m_total += *lost;
        }
    }
    std::optional<std::uint64_t> total() const { return m_total; }

private:
    std::optional<std::uint64_t> m_total = 0;
};

} // namespace ombrix::discovery
