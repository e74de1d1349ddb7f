/*
 * Runs one command from argv to exit status. beforeParsing answers help, version and unknown first
 * words itself; otherwise CLI11 parses the whole argv, and words it could not place or a --from
 * that matches nothing end as wrong usage before the command runs. The chosen subcommand leads to
 * its ParsedCommand, whose run gets the environment with quiet set. Help that was asked for goes
 * to the output stream, complaints to the error stream.
 */
#include "cli/program.h"

#include "cli/command_line.h"
#include "cli/option_checks.h"
#include "pages/version.h"
#include "text/shown_text.h"
#include "text/suggestion.h"

#include <algorithm>

namespace ombrix::cli {

namespace {

std::vector<int> allStatuses() {
    std::vector<int> all;
    for (const auto& row : exitStatusTable()) all.push_back(row.status);
    return all;
}

void printUsage(std::ostream& out) {
    out << "Usage: ombrix <command> [options]\n\n"
           "Finds door-access terminals on the local network and changes their settings. Every search\n"
           "sends from every usable local address of this PC.\n\nCommands:\n";
    for (const CommandEntry& command : commandTable()) {
        // Pads names to 12 columns. Names must stay within 12 characters, since the unsigned
        // difference would wrap for a longer one.
        out << "  " << command.name << std::string(12 - std::string(command.name).size(), ' ') << command.summary
            << '\n';
    }
    out << "\nRun \"ombrix help <command>\" for a command's options.\n"
           "Options of every command: -q, --quiet (no progress lines on standard error).\n"
           "ombrix --version prints the version.\n\n"
        << exitStatusText(allStatuses());
}

std::vector<std::string> commandNames() {
    std::vector<std::string> names;
    for (const CommandEntry& command : commandTable()) names.emplace_back(command.name);
    return names;
}

CLI::App* chosen(CLI::App& app) {
    // CLI11 lists the subcommands met in parsing, in order; the first one counts.
    for (CLI::App* sub : app.get_subcommands()) return sub;
    return nullptr;
}

// What the parser could not place: an unknown option (with the nearest one), a stray argument.
std::optional<std::string> leftOver(CLI::App& command) {
    const auto remaining = command.remaining();
    if (remaining.empty()) return std::nullopt;
    const std::string& word = remaining.front();
    if (!word.starts_with("-")) return "unexpected argument \"" + text::bytesText(word) + "\"";
    std::vector<std::string> names;
    for (const CLI::Option* option : command.get_options()) {
        // CLI11 keeps long names without their dashes; they are put back so that the suggestion
        // compares like with like.
        for (const auto& name : option->get_lnames()) names.push_back("--" + name);
    }
    // Drops a value given with =, so --waitt=900 is named as --waitt.
    const std::string name = word.substr(0, word.find('='));
    return "unknown option \"" + text::bytesText(name) + "\"" + text::suggestion(name, names);
}

// Words of argv before CLI11 sees them: the usage, help for a command, the version, or a
// command name that does not exist.
std::optional<int> beforeParsing(int argc, char** argv, Environment& env, CLI::App& app) {
    // A returned status means the run ends here, nullopt that parsing should follow.
    std::vector<std::string> words(argv + 1, argv + argc);
    // Taken from this copy alone, so that "ombrix -q help" finds help first; the parser still gets
    // the flag from argv.
    std::erase_if(words, [](const std::string& w) { return w == "-q" || w == "--quiet"; });
    const auto names = commandNames();
    if (words.empty() || words[0] == "help" || words[0] == "-h" || words[0] == "--help") {
        if (words.size() > 1 && words[0] == "help") {
            if (std::find(names.begin(), names.end(), words[1]) != names.end()) {
                // get_subcommand throws on an unknown name, hence the lookup before it.
                env.out << app.get_subcommand(words[1])->help();
                return ExitSuccess;
            }
            return usageError(
                env, "", "\"" + text::bytesText(words[1]) + "\" is not a command" + text::suggestion(words[1], names));
        }
        // Asked for, the usage is the answer; with no command at all, it is wrong usage.
        if (words.empty()) {
            printUsage(env.err);
            return ExitUsage;
        }
        printUsage(env.out);
        return ExitSuccess;
    }
    if (words[0] == "--version") {
        env.out << "ombrix " << pages::Version << '\n';
        return ExitSuccess;
    }
    // The first word must be a command, so apart from -q its options come after it: "ombrix --wait
    // 900" is refused here.
    if (std::find(names.begin(), names.end(), words[0]) == names.end()) {
        const bool option = words[0].starts_with("-");
        return usageError(env, "",
                          (option ? "unknown option \"" : "\"") + text::bytesText(words[0]) +
                              (option ? "\"" : "\" is not a command") + text::suggestion(words[0], names));
    }
    return std::nullopt;
}

// A --from that names no adapter and no address of this PC: a typo, not a network without
// terminals, so nothing is searched. nullopt when every item names one (or the adapters cannot be
// listed: the session says so as it starts).
std::optional<std::string> unmatchedFrom(Environment& env) {
    if (env.adapterChoice.from.empty()) return std::nullopt;
    try {
        // The other part of the choice is left empty, so just the --from items are checked.
        const auto unmatched = session::unmatchedItems(env.adapters.list(), {env.adapterChoice.from, {}});
        if (unmatched.empty()) return std::nullopt;
        return "--from \"" + text::bytesText(unmatched.front()) +
               "\" names no adapter or address of this PC (ombrix interfaces lists them)";
    } catch (const platform::AdapterListingError&) {
        return std::nullopt;
    }
}

} // namespace

int runProgram(int argc, char** argv, Environment& env) {
    const auto line = makeCommandLine(env.adapterChoice);
    // A reference into line, which must therefore stay alive until run returns.
    CLI::App& app = line->app;
    if (const auto done = beforeParsing(argc, argv, env, app)) return *done;
    try {
        // CallForHelp derives from ParseError, so its handler must come first, or a request for
        // help would end as wrong usage.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        CLI::App* command = chosen(app);
        env.out << (command ? command->help() : app.help());
        return ExitSuccess;
    } catch (const CLI::ParseError& e) {
        const CLI::App* command = chosen(app);
        return usageError(env, command ? command->get_name() : "", parseErrorText(e));
    }
    CLI::App* sub = chosen(app);
    if (!sub) return usageError(env, "", "a command is required");
    // Leftover words are reported before --from is checked, so a mistyped option is refused
    // without listing the adapters.
    if (const auto problem = leftOver(*sub)) return usageError(env, sub->get_name(), *problem);
    if (const auto problem = unmatchedFrom(env)) return usageError(env, sub->get_name(), *problem);
    env.quiet = line->quiet;
    // Matched by address; the call of run relies on every subcommand having its entry in commands.
    const auto command = std::find_if(line->commands.begin(), line->commands.end(),
                                      [sub](const ParsedCommand& c) { return c.app == sub; });
    try {
        return command->command->run(env);
    } catch (const std::exception& error) {
        // A std::exception from a command ends as one line on the error stream and status 1.
        env.err << "ombrix: " << text::oneLine(error.what()) << '\n';
        return ExitFailure;
    }
}

} // namespace ombrix::cli
