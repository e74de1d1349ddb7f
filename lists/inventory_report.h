#pragma once
// A search's terminals as a list, the same in every output: one row per terminal, the MAC first
// (warnings name the row by it), the settings as the settings' table writes them, and the
// findings in words. The command line's scan and the windows' saved list write it alike.
#include "lists/formats.h"
#include "session/inventory.h"

#include <string>
#include <vector>

namespace ombrix::lists {

// The MACs named, then how many of `count` in all were not: "00 0E C6 00 00 0B, ... and 1996 more".
std::string macsText(const std::vector<protocol::MacAddress>& named, std::size_t count);
std::string findingText(const session::Terminal& terminal, const session::Finding& finding);
std::vector<std::string> findingsText(const session::Terminal& terminal);

// "as 10.51.1.10 via 10.51.1.1, as 10.51.1.99 via 10.51.1.1"
std::string answersText(const std::vector<discovery::AnswerSource>& answers);

Report inventoryReport(const session::Inventory& inventory);

} // namespace ombrix::lists
