#include "cli/command.h"

#include "cli/commands/commands.h"

namespace ombrix::cli {
namespace {

constexpr CommandEntry Commands[] = {
    {"interfaces", "List the local addresses: those a search uses, in its order, and why the others are not.",
     makeInterfaces},
    {"scan", "Search once and list every terminal that answered.", makeScan},
    {"set", "Change one terminal's settings; the others keep their current values.", makeSet},
    {"apply", "Change many terminals from a CSV file, checked whole before anything is sent.", makeApply},
    {"assign", "Give new terminals the next free addresses of a range: the plan first, then sent as apply sends.",
     makeAssign},
    {"open", "Open a terminal's web page.", makeOpen},
    {"log", "List the journal of changes: every request sent, by a window or ombrix, and its result.", makeLog, false},
    {"undo", "Put back the settings journalled changes replaced, while the terminals still report what they left.",
     makeUndo},
    {"watch", "Search again and again and tell, line by line, what appears, changes and goes.", makeWatch},
    {"report", "Write a handover report: a fresh search and the day's changes, as one HTML page or CSV files.",
     makeReport},
};

} // namespace

std::span<const CommandEntry> commandTable() { return Commands; }

} // namespace ombrix::cli
