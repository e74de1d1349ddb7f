/*
 * Measures the typed word against each candidate and words a hint for the nearest, or returns an
 * empty string when none is near enough.
 */
#include "text/suggestion.h"

#include <algorithm>

namespace ombrix::text {
namespace {

// Edit distance with adjacent swaps counted once ("scna" is one step from "scan").
std::size_t distance(const std::string& a, const std::string& b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // The last two letters are each other's swapped: one step on top of the prefixes
            // before both. Both indices must be past 1 for those letters to exist.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

} // namespace

std::string suggestion(const std::string& word, const std::vector<std::string>& candidates) {
    const std::string* best = nullptr;
    // One above the limit, since the comparison below is strict: for 3 letters it is 3, so
    // distance 2 still passes. Strictness also lets the earlier candidate win a tie.
    std::size_t bestDistance = std::max<std::size_t>(2, word.size() / 2) + 1;
    for (const auto& candidate : candidates) {
        const std::size_t d = distance(word, candidate);
        if (d < bestDistance) best = &candidate, bestDistance = d;
    }
    return best ? "; did you mean \"" + *best + "\"?" : std::string();
}

} // namespace ombrix::text
