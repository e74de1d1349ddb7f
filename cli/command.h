#pragma once
// A command of `ombrix`, as ninja's tools are: the table below lists each by name with its
// one-line summary and how to make it; the program builds its help, its dispatch and its "did you
// mean" from the table. A command adds its own options to its part of the parser, keeps what they
// read, and runs once they are read, returning the program's exit status (options.h).
#include "cli/options.h"

#include <memory>
#include <span>

namespace CLI {
class App;
}

namespace ombrix::cli {

class Command {
public:
    virtual ~Command() = default;
    virtual void addOptions(CLI::App& command) = 0;
    virtual int run(Environment& env) = 0;
};

struct CommandEntry {
    const char* name;
    const char* summary;
    std::unique_ptr<Command> (*make)();
    std::span<const int> exits; // the exit statuses it can end with, in order
    bool searches = true;       // takes --from and --skip
};

// Every command, in the order the help lists them.
std::span<const CommandEntry> commandTable();

// What each exit status means, in order.
struct ExitStatusRow {
    int status;
    const char* meaning;
};
std::span<const ExitStatusRow> exitStatusTable();
const char* exitStatusMeaning(int status);

} // namespace ombrix::cli
