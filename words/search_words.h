#pragma once
// The words of a search as it runs and after it: where it searches from, what went wrong on the
// way, and what to look at when nothing answered.
#include "session/inventory.h"
#include "session/session.h"

#include <optional>
#include <string>
#include <vector>

namespace ombrix::words {

// "searching from 10.51.1.1 and 192.168.0.2 at once", "sweeping 10.51.1.17 from ..., host 17 of 255"
std::string searchProgressText(const session::SearchProgress& progress);

// The search's errors, the addresses it failed from, and answers lost even in the repeat, a line each.
std::vector<std::string> searchTroubleLines(const session::Inventory& inventory);

// Answers lost to a full receive buffer, and those the repeated search lost too, a line each:
// "3 answers were lost to a full receive buffer; searched once more and merged".
std::vector<std::string> lostAnswerLines(const session::Inventory& inventory);

// A terminal named by its MAC did not answer while others did: how many answered, and the MAC among
// them that differs from the one named by a single character or two swapped neighbours (a likely
// typo): "00 0E C6 00 00 0B did not answer; 4 terminals answered the search from 10.51.1.1; did you
// mean 00 0E C6 00 00 0A?". Empty when none answered (nothingAnsweredLines says that).
std::vector<std::string> silentNamedLines(const protocol::MacAddress& named, const session::Inventory& inventory,
                                          const std::vector<std::string>& from);
// The listed MAC a typo of `named` would be, if exactly one is.
std::optional<protocol::MacAddress> likelyMeant(const protocol::MacAddress& named, const session::Inventory& inventory);

// After "no terminal answered" or "00 0E C6 00 00 01 did not answer": where the search went and
// what commonly stops the answers, or that nothing could be searched (`from` empty), because of
// --from and --skip when `choiceGiven`.
std::vector<std::string> nothingAnsweredLines(const std::string& what, const std::vector<std::string>& from,
                                              bool choiceGiven);

} // namespace ombrix::words
