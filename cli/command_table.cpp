/*
 * Holds two constant tables, one of commands and one of exit statuses, and gives them out as
 * read-only spans. A command's row ties its name and help sentence to the function that makes it
 * and to the list of statuses it may end with, so those lists and the status table use the same
 * constants. A status number is turned into words by searching the status table.
 */
#include "cli/command.h"

#include "cli/commands/commands.h"
#include "platform/interruption.h"

namespace ombrix::cli {
namespace {

constexpr ExitStatusRow ExitStatuses[] = {
    {ExitSuccess, "done"},
    {ExitFailure, "refused, or failed by a terminal"},
    {ExitUsage, "wrong usage or malformed input"},
    {ExitIncomplete, "incomplete (answers were lost even in the repeated search)"},
    {ExitNothingAnswered, "nothing answered"},
    {ExitCannotServe, "the status could not be served (the address is not up, the port is taken)"},
    {ExitInterrupted, "interrupted (Ctrl+C, SIGTERM) after sending; what was sent is reported"},
};

constexpr int Reads[] = {ExitSuccess, ExitFailure, ExitUsage};
constexpr int Searches[] = {ExitSuccess, ExitFailure, ExitUsage, ExitIncomplete, ExitNothingAnswered};
constexpr int Opens[] = {ExitSuccess, ExitFailure, ExitUsage, ExitNothingAnswered};
// A status that a command's run can return belongs in the list its row names. Assign::run, for
// one, returns ExitNothingAnswered when its plan is refused for NoTerminals, so its row takes this
// list and not ChangesListed, which lacks that status.
constexpr int ChangesNamed[] = {ExitSuccess, ExitFailure, ExitUsage, ExitNothingAnswered, ExitInterrupted};
constexpr int ChangesListed[] = {ExitSuccess, ExitFailure, ExitUsage, ExitInterrupted};
constexpr int Watches[] = {ExitSuccess, ExitFailure, ExitUsage, ExitCannotServe};

constexpr CommandEntry Commands[] = {
    {"interfaces", "List the local addresses: those a search uses, in its order, and why the others are not.",
     makeInterfaces, Reads},
    {"scan", "Search once and list every terminal that answered.", makeScan, Searches},
    {"set", "Change one terminal's settings; the others keep their current values.", makeSet, ChangesNamed},
    {"apply", "Change many terminals from a CSV file, checked whole before anything is sent.", makeApply,
     ChangesListed},
    {"assign", "Give new terminals the next free addresses of a range: the plan first, then sent as apply sends.",
     makeAssign, ChangesNamed},
    {"open", "Open a terminal's web page.", makeOpen, Opens},
    {"log", "List the journal of changes: every request sent, by a window or ombrix, and its result.", makeLog, Reads,
     false},
    {"undo", "Put back the settings journalled changes replaced, while the terminals still report what they left.",
     makeUndo, ChangesListed},
    {"replace", "Give a door's new terminal the settings of the one it replaces, and the site file its MAC.",
     makeReplace, ChangesNamed},
    {"watch", "Search again and again and tell, line by line, what appears, changes and goes.", makeWatch, Watches},
    {"report", "Write a handover report: a fresh search and the day's changes, as one HTML page or CSV files.",
     makeReport, Searches},
};

} // namespace

// The array has static storage, so the span stays valid for the whole run of the program.
std::span<const CommandEntry> commandTable() { return Commands; }

std::span<const ExitStatusRow> exitStatusTable() { return ExitStatuses; }

// A status without a row gives an empty string rather than a null pointer, so the result can be
// printed directly.
const char* exitStatusMeaning(int status) {
    for (const auto& row : ExitStatuses) {
        if (row.status == status) return row.meaning;
    }
    return "";
}

} // namespace ombrix::cli
