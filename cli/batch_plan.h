#pragma once
// Changes planned from what the user gave: one terminal (`set`) or a CSV file (`apply`), whose
// header names the columns (mac required; ip, mask, gateway, software_ip, software_port,
// terminal_id optional; name, location and note name the terminal's door and are never sent; the
// other columns `scan --format csv` writes are ignored), then one
// terminal per line. A file is read and checked whole before any search, its plan against the
// search before anything is sent. Problems are words for a screen: the file's texts in them are
// shown visibly.
#include "cli/settings_input.h"
#include "lists/csv_file.h"
#include "session/door.h"
#include "session/inventory.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ombrix::cli {

struct BatchEntry {
    int line = 0;
    protocol::MacAddress mac{};
    SettingsGiven given;
    session::Door door; // name, location and note columns, when the file has them
};

struct BatchFile {
    std::vector<BatchEntry> entries;
    std::vector<std::string> problems; // the file is malformed: nothing can be planned
    std::size_t moreProblems = 0;      // past the first ProblemsKept, counted only
    bool nothingToApply = false;       // a header and no row: not malformed, and nothing to do
};

// The file's terminals and the values given for each, or what is wrong with it: a repeated,
// blank or unknown column name, no mac column, no row at all, a row of the wrong width, a MAC or
// value that cannot be read, a MAC listed twice. Header names are matched without regard to case
// or surrounding blanks; a cell in the guarded form of the CSV output is read without the guard.
// The file is UTF-8, or else read as Latin-1 (saved in a Windows code page). Problems past
// ProblemsKept are only counted.
inline constexpr std::size_t ProblemsKept = 20;
BatchFile readBatchFile(std::string_view bytes);

struct PlanRules {
    bool force = false;  // send even when nothing would change
    bool strict = false; // refuse what is only advised against (see config::adviseSettings)
};

struct PlannedChange {
    int line = 0;
    protocol::ConfigSettings settings;
    std::optional<protocol::DeviceRecord> current; // nullopt: the terminal did not answer
    std::vector<config::SettingProblem> advice;    // warnings, when not strict
    // Values a spreadsheet likely damaged (config::spreadsheetDamage): not sent, the terminal keeps
    // its own; `why` quotes the value.
    std::vector<config::SettingProblem> damaged;
    bool changesNothing() const;
};

struct BatchPlan {
    std::vector<PlannedChange> changes;   // to send (changesNothing() ones only with force)
    std::vector<PlannedChange> unchanged; // already as asked: not sent
    std::vector<std::string> problems;    // "line 4: ...", empty when the plan may be sent
};

// Every entry checked against the search: a MAC that answered with conflicting settings, a silent
// terminal without all six settings, a value the request must not carry, software settings a
// short request would drop, advice when strict, and a new IP address that another terminal would
// share (among the planned ones and all others listed).
BatchPlan planBatch(const std::vector<BatchEntry>& entries, const session::Inventory& inventory,
                    const PlanRules& rules);

} // namespace ombrix::cli
