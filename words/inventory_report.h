#pragma once
// A search's terminals as a list, the same in every output: one row per terminal, the MAC first
// (warnings name the row by it), the settings as the settings' table writes them, and the
// findings in words. The command line's scan and the windows' saved list write it alike. A site
// file's doors may stand beside the MAC, and make a door list of their own.
#include "files/formats.h"
#include "session/batch_plan.h"
#include "session/door.h"
#include "session/inventory.h"

#include <string>
#include <vector>

namespace ombrix::words {

// The MACs named, then how many of `count` in all were not: "00 0E C6 00 00 0B, ... and 1996 more".
std::string macsText(const std::vector<protocol::MacAddress>& named, std::size_t count);
std::string findingText(const session::Terminal& terminal, const session::Finding& finding);
std::vector<std::string> findingsText(const session::Terminal& terminal);

// "as 10.51.1.10 via 10.51.1.1, as 10.51.1.99 via 10.51.1.1"
std::string answersText(const std::vector<discovery::AnswerSource>& answers);

// What commonly stops the answers, said after "nothing answered".
inline constexpr const char* BlockedAnswersText =
    "answers come from UDP port 5051 to the port this PC chose; a host firewall that drops them, a terminal on "
    "another segment or a loose cable are the usual causes";

files::Report inventoryReport(const session::Inventory& inventory);
enum class DoorShown { All, Name }; // name, location and note; or the name alone

// With the site's doors after the MAC (see addDoorColumns).
files::Report inventoryReport(const session::Inventory& inventory, const session::DoorBook& doors,
                              DoorShown shown = DoorShown::All);

// The name (location and note) of each row's door as columns after the MAC, `rowMacs` being the rows'
// MACs in order; empty cells for a MAC without a door, and no columns when there is none.
void addDoorColumns(files::Report& report, const std::vector<protocol::MacAddress>& rowMacs,
                    const session::DoorBook& doors, DoorShown shown = DoorShown::All);

// The site's doors for labels, in the site file's order: name, location, MAC, the address the
// terminal answered with (or the file's planned one, marked, when it did not answer) and its mark
// against the file (words/site_marks.h); a different door's row is warned of with each setting's
// planned and found value.
files::Report doorList(const std::vector<session::BatchEntry>& site, const session::Inventory& inventory);

} // namespace ombrix::words
