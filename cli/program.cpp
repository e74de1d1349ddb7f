#include "cli/program.h"

#include "cli/command.h"
#include "cli/option_checks.h"
#include "cli/suggestion.h"
#include "cli/version.h"
#include "lists/shown_text.h"

#include <CLI/CLI.hpp>

#include <algorithm>

namespace ombrix::cli {

using namespace ombrix::lists;
namespace {

constexpr const char* ExitStatusText = "Exit status: 0 done; 1 refused, or failed by a terminal; 2 wrong usage or "
                                       "malformed input;\n3 incomplete (answers were lost even in the repeated "
                                       "search); 4 nothing answered.\n";

void printUsage(std::ostream& out) {
    out << "Usage: ombrix <command> [options]\n\n"
           "Finds door-access terminals on the local network and changes their settings. Every search\n"
           "sends from every usable local address of this PC.\n\nCommands:\n";
    for (const CommandEntry& command : commandTable()) {
        out << "  " << command.name << std::string(12 - std::string(command.name).size(), ' ') << command.summary
            << '\n';
    }
    out << "\nRun \"ombrix help <command>\" for a command's options.\n"
           "Options of every command: -q, --quiet (no progress lines on standard error).\n"
           "ombrix --version prints the version.\n\n"
        << ExitStatusText;
}

std::vector<std::string> commandNames() {
    std::vector<std::string> names;
    for (const CommandEntry& command : commandTable()) names.emplace_back(command.name);
    return names;
}

// Help lists each option with the name of its value only, and the text says the rest.
class HelpFormatter final : public CLI::Formatter {
public:
    std::string make_usage(const CLI::App* app, std::string name) const override {
        return CLI::Formatter::make_usage(app, app->get_parent() ? "ombrix " + name : name);
    }
    std::string make_option_opts(const CLI::Option* option) const override {
        return option->get_type_size() == 0 ? std::string() : " " + option->get_type_name();
    }
};

void addAdapterChoice(CLI::App& command, session::AdapterChoice& choice) {
    command
        .add_option("--from", choice.from,
                    "Search and send only from this adapter (its name as the system shows it) or local address; "
                    "repeatable.")
        ->type_name("ADAPTER|ADDRESS");
    command.add_option("--skip", choice.skip, "Leave this adapter or local address out; repeatable.")
        ->type_name("ADAPTER|ADDRESS");
}

CLI::App* chosen(CLI::App& app) {
    for (CLI::App* sub : app.get_subcommands()) return sub;
    return nullptr;
}

// What the parser could not place: an unknown option (with the nearest one), a stray argument.
std::optional<std::string> leftOver(CLI::App& command) {
    const auto remaining = command.remaining();
    if (remaining.empty()) return std::nullopt;
    const std::string& word = remaining.front();
    if (!word.starts_with("-")) return "unexpected argument \"" + bytesText(word) + "\"";
    std::vector<std::string> names;
    for (const CLI::Option* option : command.get_options()) {
        for (const auto& name : option->get_lnames()) names.push_back("--" + name);
    }
    const std::string name = word.substr(0, word.find('='));
    return "unknown option \"" + bytesText(name) + "\"" + suggestion(name, names);
}

// Words of argv before CLI11 sees them: the usage, help for a command, the version, or a
// command name that does not exist.
std::optional<int> beforeParsing(int argc, char** argv, Environment& env, CLI::App& app) {
    std::vector<std::string> words(argv + 1, argv + argc);
    std::erase_if(words, [](const std::string& w) { return w == "-q" || w == "--quiet"; });
    const auto names = commandNames();
    if (words.empty() || words[0] == "help" || words[0] == "-h" || words[0] == "--help") {
        if (words.size() > 1 && words[0] == "help") {
            if (std::find(names.begin(), names.end(), words[1]) != names.end()) {
                env.out << app.get_subcommand(words[1])->help();
                return ExitSuccess;
            }
            return usageError(env, "",
                              "\"" + bytesText(words[1]) + "\" is not a command" + suggestion(words[1], names));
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
        env.out << "ombrix " << Version << '\n';
        return ExitSuccess;
    }
    if (std::find(names.begin(), names.end(), words[0]) == names.end()) {
        const bool option = words[0].starts_with("-");
        return usageError(env, "",
                          (option ? "unknown option \"" : "\"") + bytesText(words[0]) +
                              (option ? "\"" : "\" is not a command") + suggestion(words[0], names));
    }
    return std::nullopt;
}

// A --from that names no adapter and no address of this PC: a typo, not a network without
// terminals, so nothing is searched. nullopt when every item names one (or the adapters cannot be
// listed: the session says so as it starts).
std::optional<std::string> unmatchedFrom(Environment& env) {
    if (env.adapterChoice.from.empty()) return std::nullopt;
    try {
        const auto unmatched = session::unmatchedItems(env.adapters.list(), {env.adapterChoice.from, {}});
        if (unmatched.empty()) return std::nullopt;
        return "--from \"" + bytesText(unmatched.front()) +
               "\" names no adapter or address of this PC (ombrix interfaces lists them)";
    } catch (const platform::AdapterListingError&) {
        return std::nullopt;
    }
}

} // namespace

int runProgram(int argc, char** argv, Environment& env) {
    CLI::App app{"Finds door-access terminals on the local network and changes their settings."};
    app.name("ombrix");
    app.formatter(std::make_shared<HelpFormatter>());
    app.allow_extras();
    bool quiet = false;
    app.add_flag("-q,--quiet", quiet, "Print no progress lines on standard error.");
    std::vector<std::pair<CLI::App*, std::unique_ptr<Command>>> commands;
    for (const CommandEntry& entry : commandTable()) {
        CLI::App* sub = app.add_subcommand(entry.name, entry.summary);
        sub->allow_extras();
        sub->add_flag("-q,--quiet", quiet, "Print no progress lines on standard error.");
        sub->footer(ExitStatusText);
        auto command = entry.make();
        command->addOptions(*sub);
        if (entry.searches) addAdapterChoice(*sub, env.adapterChoice);
        commands.emplace_back(sub, std::move(command));
    }

    if (const auto done = beforeParsing(argc, argv, env, app)) return *done;
    try {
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
    if (const auto problem = leftOver(*sub)) return usageError(env, sub->get_name(), *problem);
    if (const auto problem = unmatchedFrom(env)) return usageError(env, sub->get_name(), *problem);
    env.quiet = quiet;
    const auto command =
        std::find_if(commands.begin(), commands.end(), [sub](const auto& c) { return c.first == sub; });
    try {
        return command->second->run(env);
    } catch (const std::exception& error) {
        env.err << "ombrix: " << oneLine(error.what()) << '\n';
        return ExitFailure;
    }
}

} // namespace ombrix::cli
