#pragma once
// A CSV file of terminals (`apply`, and the site file of `--expect`): its header names the columns
// (mac required; ip, mask, gateway, software_ip, software_port, terminal_id optional; name,
// location and note name the terminal's door and are never sent; the other columns `scan --format
// csv` writes are ignored), then one terminal per line. A file is read and checked whole before
// any search; the plan against the search is the session's (session/batch_plan.h). Problems are
// words for a screen: the file's texts in them are shown visibly. Also the words of the plan.
#include "lists/audience.h"
#include "lists/csv_file.h"
#include "lists/settings_input.h"
#include "session/batch_plan.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ombrix::lists {

using session::BatchEntry;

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

// "line 4: 00 0E C6 00 00 0A did not answer; give all six settings to change it anyway"
std::string planProblemText(const session::PlanProblem& problem);
std::vector<std::string> planProblemTexts(const session::BatchPlan& plan);

// "software_ip \"192168178100\" is 192.168.178.100 without its dots: ...; not sent, the terminal
// keeps its own"
std::string damagedText(const session::DamagedValue& damaged);

// "WHERE problem" for the first ProblemsKept problems, then "WHERE and 3 more problems" (`more`
// were counted without being kept).
std::vector<std::string> problemLines(const std::string& where, const std::vector<std::string>& problems,
                                      std::size_t more = 0);

// A planned change's damaged values and, unless strict refused them, its advice as warnings:
// "WHERE line 3: warning: gateway ... (--strict refuses it)".
std::vector<std::string> adviceLines(const std::string& where, const session::PlannedChange& change,
                                     Audience audience = Audience::CommandLine);

} // namespace ombrix::lists
