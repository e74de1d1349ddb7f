#pragma once
// A CSV file of terminals (`apply`, and the site file of `--expect`): its header names the columns
// (mac required; ip, mask, gateway, software_ip, software_port, terminal_id optional; name,
// location and note name the terminal's door and are never sent; the other columns `scan --format
// csv` writes are ignored), then one terminal per line. A file is read and checked whole before
// any search; the plan against the search is the session's (session/batch_plan.h). Problems are
// words for a screen: the file's texts in them are shown visibly.
#include "files/csv_file.h"
#include "files/settings_input.h"
#include "session/batch_plan.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ombrix::files {

struct BatchFile {
    std::vector<session::BatchEntry> entries;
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

// "WHERE problem" for the first ProblemsKept problems, then "WHERE and 3 more problems" (`more`
// were counted without being kept).
std::vector<std::string> problemLines(const std::string& where, const std::vector<std::string>& problems,
                                      std::size_t more = 0);

} // namespace ombrix::files
