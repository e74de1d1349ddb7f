/*
 * Builds the whole parser from commandTable(): each entry becomes a subcommand whose Command
 * object adds its own options. Parsing writes straight into the variables the options are bound
 * to, so the CommandLine, its commands and the caller's `choice` must all still exist when the
 * arguments are parsed.
 */
#include "cli/command_line.h"

namespace ombrix::cli {
namespace {

// Help lists each option with the name of its value only, and the text says the rest.
class HelpFormatter final : public CLI::Formatter {
public:
    std::string make_usage(const CLI::App* app, std::string name) const override {
        return CLI::Formatter::make_usage(app, app->get_parent() ? "ombrix " + name : name);
    }
    // A type size of 0 marks a flag, which takes no value to name.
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

} // namespace

std::string exitStatusText(std::span<const int> statuses) {
    constexpr std::size_t Width = 100;
    std::string text = "Exit status:";
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        const std::string part = " " + std::to_string(statuses[i]) + " " + exitStatusMeaning(statuses[i]) +
                                 (i + 1 == statuses.size() ? "." : ";");
        // Measured before appending, on the current line only: with 95 characters there, a part of
        // 8 would make 103, so it starts a new line without its leading space. A part is never
        // split, even if longer than Width.
        if (text.size() - lineStart + part.size() > Width) {
            text += "\n";
            lineStart = text.size();
            text += part.substr(1);
        } else {
            text += part;
        }
    }
    return text + "\n";
}

std::unique_ptr<CommandLine> makeCommandLine(session::AdapterChoice& choice) {
    auto line = std::make_unique<CommandLine>();
    CLI::App& app = line->app;
    app.name("ombrix");
    app.formatter(std::make_shared<HelpFormatter>());
    // CLI11 then collects unknown arguments in remaining() instead of throwing, so whoever parses
    // must look there.
    app.allow_extras();
    app.add_flag("-q,--quiet", line->quiet, "Print no progress lines on standard error.");
    for (const CommandEntry& entry : commandTable()) {
        CLI::App* sub = app.add_subcommand(entry.name, entry.summary);
        sub->allow_extras();
        // Bound to the same variable as the program's own flag, so --quiet works before or after
        // the command's name.
        sub->add_flag("-q,--quiet", line->quiet, "Print no progress lines on standard error.");
        sub->footer(exitStatusText(entry.exits));
        auto command = entry.make();
        command->addOptions(*sub);
        if (entry.searches) addAdapterChoice(*sub, choice);
        // Moving the pointer leaves the Command where it is, so the options bound to its members
        // stay valid.
        line->commands.push_back({&entry, sub, std::move(command)});
    }
    return line;
}

} // namespace ombrix::cli
