#pragma once
// The parser of every command, built from the command table: each command's own options, the
// options they share, the help's form, and the exit statuses each can end with. The program
// parses with it; the manual's synopsis and option lists are written from it.
#include "cli/command.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <string>
#include <vector>

namespace ombrix::cli {

struct ParsedCommand {
    const CommandEntry* entry;
    CLI::App* app;
    std::unique_ptr<Command> command;
};

struct CommandLine {
    CLI::App app{"Finds door-access terminals on the local network and changes their settings."};
    std::vector<ParsedCommand> commands;
    bool quiet = false;
};

// `choice` gets what --from and --skip read.
std::unique_ptr<CommandLine> makeCommandLine(session::AdapterChoice& choice);

// "Exit status: 0 done; 1 ...; 4 nothing answered." for these statuses, folded for a screen.
std::string exitStatusText(std::span<const int> statuses);

} // namespace ombrix::cli
