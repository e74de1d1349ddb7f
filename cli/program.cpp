#include "cli/program.h"

#include "cli/commands.h"
#include "cli/settings_input.h"
#include "cli/watch_metrics.h"
#include "lists/shown_text.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>

#ifndef OMBRIX_VERSION
#define OMBRIX_VERSION "unknown"
#endif

namespace ombrix::cli {

using namespace ombrix::lists;
namespace {

struct Command {
    const char* name;
    const char* summary;
};

constexpr Command Commands[] = {
    {"interfaces", "List the usable local addresses, in the order searches use them."},
    {"scan", "Search once and list every terminal that answered."},
    {"set", "Change one terminal's settings; the others keep their current values."},
    {"apply", "Change many terminals from a CSV file, checked whole before anything is sent."},
    {"open", "Open a terminal's web page."},
    {"log", "List the journal of changes: every request sent, by a window or ombrix, and its result."},
    {"watch", "Search again and again and tell, line by line, what appears, changes and goes."},
    {"report", "Write a handover report: a fresh search and the day's changes, as one HTML page or CSV files."},
};

constexpr const char* ExitStatusText = "Exit status: 0 done; 1 refused, or failed by a terminal; 2 wrong usage or "
                                       "malformed input;\n3 incomplete (answers were lost even in the repeated "
                                       "search); 4 nothing answered.\n";

void printUsage(std::ostream& out) {
    out << "Usage: ombrix <command> [options]\n\n"
           "Finds door-access terminals on the local network and changes their settings. Every search\n"
           "sends from every usable local address of this PC.\n\nCommands:\n";
    for (const Command& command : Commands) {
        out << "  " << command.name << std::string(12 - std::string(command.name).size(), ' ') << command.summary
            << '\n';
    }
    out << "\nRun \"ombrix help <command>\" for a command's options.\n"
           "Options of every command: -q, --quiet (no progress lines on standard error).\n"
           "ombrix --version prints the version.\n\n"
        << ExitStatusText;
}

// Edit distance with adjacent swaps counted once ("scna" is one step from "scan").
std::size_t distance(const std::string& a, const std::string& b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

// "; did you mean \"scan\"?" for the nearest candidate close enough, or nothing.
std::string suggestion(const std::string& word, const std::vector<std::string>& candidates) {
    const std::string* best = nullptr;
    std::size_t bestDistance = std::max<std::size_t>(2, word.size() / 2) + 1;
    for (const auto& candidate : candidates) {
        const std::size_t d = distance(word, candidate);
        if (d < bestDistance) best = &candidate, bestDistance = d;
    }
    return best ? "; did you mean \"" + *best + "\"?" : std::string();
}

std::vector<std::string> commandNames() {
    std::vector<std::string> names;
    for (const Command& command : Commands) names.emplace_back(command.name);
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

// Format names are taken in any case.
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string checkAddress(const std::string& text) {
    std::string why;
    return readAddress(text, why) ? std::string() : why;
}

// A /24 to sweep: A.B.C, A.B.C.0 or A.B.C.0/24.
std::optional<std::string> sweepSubnet(std::string text) {
    if (text.ends_with("/24")) text.resize(text.size() - 3);
    if (text.ends_with(".0") && std::count(text.begin(), text.end(), '.') == 3) text.resize(text.size() - 2);
    std::string why;
    if (text.ends_with(".") || !readAddress(text + ".0", why)) return std::nullopt;
    return text;
}

const char* typeName(config::SettingKind kind) {
    switch (kind) {
    case config::SettingKind::Address: return "A.B.C.D";
    case config::SettingKind::Text: return "TEXT";
    case config::SettingKind::Number: return "N";
    }
    return "VALUE";
}

CLI::Validator numberIn(int low, int high) {
    return CLI::Validator(
        [low, high](std::string& text) -> std::string {
            const bool digits = !text.empty() && text.size() <= 6 &&
                                std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
            if (digits && std::stoi(text) >= low && std::stoi(text) <= high) return {};
            return "\"" + shownBytes(text) + "\" is not a number of " + std::to_string(low) + " to " +
                   std::to_string(high);
        },
        "");
}

struct Arguments {
    SearchOptions search;
    std::string format = "table";
    std::string mac;
    SettingTexts settings;
    ChangeOptions change;
    bool noVerify = false;
    std::string file;
    bool print = false;
    bool quiet = false;
    WatchOptions watch;
    std::string watchFormat = "text";
    std::optional<std::string> since;
    std::optional<std::string> logMac;
    ReportOptions report;
    std::string reportFormat = "html";
};

CLI::App* addCommand(CLI::App& app, const Command& command, Arguments& a) {
    CLI::App* sub = app.add_subcommand(command.name, command.summary);
    sub->allow_extras();
    sub->add_flag("-q,--quiet", a.quiet, "Print no progress lines on standard error.");
    sub->footer(ExitStatusText);
    return sub;
}

void addWait(CLI::App& command, int& waitMs) {
    command
        .add_option("--wait", waitMs,
                    "How long to wait for answers, in milliseconds (" + std::to_string(discovery::AnswerWaitMs) +
                        " to " + std::to_string(discovery::LongestAnswerWaitMs) + "; default " +
                        std::to_string(discovery::AnswerWaitMs) +
                        "). A search sends from every local address at once and waits once; a change waits after "
                        "each.")
        ->type_name("MS")
        ->check(numberIn(discovery::AnswerWaitMs, discovery::LongestAnswerWaitMs));
}

void addFormat(CLI::App& command, std::string& format) {
    command.add_option("--format", format, "Output as table, csv or json (default table).")->type_name("FORMAT");
}

void addChangeOptions(CLI::App& command, Arguments& a) {
    command.add_flag("--dry-run", a.change.dryRun, "Print the old and new values and send nothing.");
    command.add_flag("--no-verify", a.noVerify, "Do not search again to check that the change took.");
    command.add_flag("--force", a.change.force, "Send even to a terminal that already reports the settings.");
    command.add_flag("--strict", a.change.strict,
                     "Refuse a non-contiguous mask or a gateway outside the new subnet instead of warning.");
    command
        .add_option("--settle", a.change.settleSeconds,
                    "Seconds to wait for the terminal to restart before the verifying search (0 to 600; default 5).")
        ->type_name("SECONDS")
        ->check(numberIn(0, 600));
    addWait(command, a.change.waitMs);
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
    if (!word.starts_with("-")) return "unexpected argument \"" + shownBytes(word) + "\"";
    std::vector<std::string> names;
    for (const CLI::Option* option : command.get_options()) {
        for (const auto& name : option->get_lnames()) names.push_back("--" + name);
    }
    const std::string name = word.substr(0, word.find('='));
    return "unknown option \"" + shownBytes(name) + "\"" + suggestion(name, names);
}

int usageError(Environment& env, const std::string& where, const std::string& what) {
    env.err << "ombrix" << (where.empty() ? "" : " " + where) << ": " << what << '\n';
    if (where.empty()) {
        env.err << "Run \"ombrix help\" for the commands.\n";
    } else {
        env.err << "Run \"ombrix help " << where << "\" for its options.\n";
    }
    return ExitUsage;
}

// Words of argv before CLI11 sees them: the usage, help for a command, the version, or a
// command name that does not exist.
std::optional<int> beforeParsing(int argc, char** argv, Environment& env, CLI::App& app) {
    std::vector<std::string> words(argv + 1, argv + argc);
    std::erase_if(words, [](const std::string& w) { return w == "-q" || w == "--quiet"; });
    if (words.empty() || words[0] == "help" || words[0] == "-h" || words[0] == "--help") {
        if (words.size() > 1 && words[0] == "help") {
            for (const Command& command : Commands) {
                if (words[1] == command.name) {
                    env.out << app.get_subcommand(command.name)->help();
                    return ExitSuccess;
                }
            }
            return usageError(
                env, "", "\"" + shownBytes(words[1]) + "\" is not a command" + suggestion(words[1], commandNames()));
        }
        printUsage(env.out);
        return ExitSuccess;
    }
    if (words[0] == "--version") {
        env.out << "ombrix " << OMBRIX_VERSION << '\n';
        return ExitSuccess;
    }
    const auto names = commandNames();
    if (std::find(names.begin(), names.end(), words[0]) == names.end()) {
        const bool option = words[0].starts_with("-");
        return usageError(env, "",
                          (option ? "unknown option \"" : "\"") + shownBytes(words[0]) +
                              (option ? "\"" : "\" is not a command") + suggestion(words[0], names));
    }
    return std::nullopt;
}

} // namespace

int runProgram(int argc, char** argv, Environment& env) {
    CLI::App app{"Finds door-access terminals on the local network and changes their settings."};
    app.name("ombrix");
    app.formatter(std::make_shared<HelpFormatter>());
    app.allow_extras();
    Arguments a;
    app.add_flag("-q,--quiet", a.quiet, "Print no progress lines on standard error.");

    addCommand(app, Commands[0], a);

    auto* scan = addCommand(app, Commands[1], a);
    scan->add_option("--target", a.search.target,
                     "Search one address; one that ends in .0 sweeps its /24, as the window does.")
        ->type_name("A.B.C.D")
        ->check(CLI::Validator(checkAddress, ""));
    scan->add_option("--sweep", a.search.sweep,
                     "Search every host of the /24 subnet A.B.C (also written A.B.C.0/24), 100 ms apart, "
                     "from every local address at once: about 26 s.")
        ->type_name("A.B.C");
    scan->add_option("--expect", a.search.expect,
                     "Mark every terminal ok, missing, new or different against a CSV file of the site's "
                     "terminals (the form scan --format csv writes); exit 1 when one is missing or different.")
        ->type_name("FILE");
    addFormat(*scan, a.format);
    addWait(*scan, a.search.waitMs);

    auto* set = addCommand(app, Commands[2], a);
    set->add_option("mac", a.mac, "The terminal's MAC, in any common form (00:0E:C6:A1:02:FF, 000EC6A102FF, ...).")
        ->type_name("MAC")
        ->required();
    for (const auto& row : config::SettingRows) {
        set->add_option(row.option, a.settings[config::indexOf(row.setting)], row.help)->type_name(typeName(row.kind));
    }
    addChangeOptions(*set, a);

    auto* apply = addCommand(app, Commands[3], a);
    apply
        ->add_option("file", a.file,
                     "A CSV file (comma or semicolon) whose header names mac and any of ip, mask, gateway, "
                     "software_ip, software_port, terminal_id; what scan --format csv writes will do.")
        ->type_name("FILE")
        ->required();
    addFormat(*apply, a.format);
    addChangeOptions(*apply, a);

    auto* open = addCommand(app, Commands[4], a);
    open->add_option("mac", a.mac, "The terminal's MAC, in any common form.")->type_name("MAC")->required();
    open->add_flag("--print", a.print, "Print the address instead of opening it.");

    auto* log = addCommand(app, Commands[5], a);
    log->add_option("--since", a.since,
                    "Only entries at or after this UTC date or time (2026-12-15, 2026-12-15T09:30).")
        ->type_name("WHEN");
    log->add_option("--mac", a.logMac, "Only entries of this terminal.")->type_name("MAC");
    addFormat(*log, a.format);

    auto* watch = addCommand(app, Commands[6], a);
    watch->add_option("--interval", a.watch.intervalSeconds, "Seconds between searches (1 to 3600; default 5).")
        ->type_name("S")
        ->check(numberIn(1, 3600));
    watch
        ->add_option("--gone-after", a.watch.goneAfter,
                     "Searches a terminal may miss before it is gone (1 to 100; default 3).")
        ->type_name("N")
        ->check(numberIn(1, 100));
    watch->add_option("--count", a.watch.count, "Stop after this many searches (default: at Ctrl+C or SIGTERM).")
        ->type_name("N")
        ->check(numberIn(1, 1000000));
    watch
        ->add_option("--expect", a.watch.expect,
                     "Also tell each terminal whose mark against this CSV file of the site's terminals changes "
                     "(ok, missing, new, different); exit 1 when one is missing or different at the end.")
        ->type_name("FILE");
    watch->add_option("--format", a.watchFormat, "Lines as text or jsonl (default text).")->type_name("FORMAT");
    watch
        ->add_option("--metrics", a.watch.metrics,
                     "Serve the watch's status for Prometheus at http://ADDRESS:PORT/metrics, renewed after every "
                     "search; ADDRESS is 127.0.0.1 when only a port is given.")
        ->type_name("[ADDRESS:]PORT")
        ->check(CLI::Validator(
            [](const std::string& text) {
                return readMetricsEndpoint(text) ? std::string()
                                                 : "\"" + shownBytes(text) + "\" is not PORT or ADDRESS:PORT";
            },
            "", ""));
    watch->add_option("--site", a.watch.site, "The site's name, a label on every series --metrics serves.")
        ->type_name("NAME");

    auto* report = addCommand(app, Commands[7], a);
    report->add_option("--site", a.report.site, "The site's name, shown at the top of the report.")->type_name("NAME");
    report
        ->add_option("--out", a.report.out,
                     "Write to this file (replaced only once whole) instead of standard output; with --format csv "
                     "the terminals go there and the changes beside it, as NAME-changes.csv.")
        ->type_name("FILE");
    report
        ->add_option("--since", a.report.since,
                     "List the changes at or after this UTC date or time (default: today's UTC date).")
        ->type_name("WHEN");
    report->add_option("--format", a.reportFormat, "html or csv (default html).")->type_name("FORMAT");
    addWait(*report, a.report.waitMs);

    if (const auto done = beforeParsing(argc, argv, env, app)) return *done;
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        CLI::App* command = chosen(app);
        env.out << (command ? command->help() : app.help());
        return ExitSuccess;
    } catch (const CLI::ParseError& e) {
        const CLI::App* command = chosen(app);
        return usageError(env, command ? command->get_name() : "", visible(e.what()));
    }
    CLI::App* command = chosen(app);
    if (!command) return usageError(env, "", "a command is required");
    if (const auto problem = leftOver(*command)) return usageError(env, command->get_name(), *problem);
    if (a.search.sweep) {
        const auto subnet = sweepSubnet(*a.search.sweep);
        if (!subnet) {
            return usageError(env, "scan",
                              "--sweep \"" + shownBytes(*a.search.sweep) + "\" is not A.B.C or A.B.C.0/24");
        }
        a.search.sweep = *subnet;
    }
    if (a.search.target && a.search.sweep) {
        return usageError(env, "scan", "--target and --sweep cannot be given together");
    }
    const std::string format = lowered(a.format);
    const std::map<std::string, Format> formats = {
        {"table", Format::Table}, {"csv", Format::Csv}, {"json", Format::Json}};
    if (!formats.count(format)) {
        return usageError(env, command->get_name(),
                          "--format \"" + shownBytes(a.format) + "\" is not table, csv or json");
    }
    a.change.verify = !a.noVerify;
    env.quiet = a.quiet;
    try {
        const std::string name = command->get_name();
        if (name == "interfaces") return runInterfaces(env);
        if (name == "scan") return runScan(env, a.search, formats.at(format));
        if (name == "set") return runSet(env, a.mac, a.settings, a.change);
        if (name == "apply") return runApply(env, a.file, a.change, formats.at(format));
        if (name == "log") return runLog(env, a.since, a.logMac, formats.at(format));
        if (name == "report") {
            const std::string kind = lowered(a.reportFormat);
            if (kind != "html" && kind != "csv") {
                return usageError(env, "report", "--format \"" + shownBytes(a.reportFormat) + "\" is not html or csv");
            }
            a.report.csv = kind == "csv";
            if (a.report.csv && !a.report.out) {
                return usageError(env, "report", "--format csv writes two files: name the first with --out FILE");
            }
            return runReport(env, a.report);
        }
        if (name == "watch") {
            const std::string lines = lowered(a.watchFormat);
            if (lines != "text" && lines != "jsonl") {
                return usageError(env, "watch", "--format \"" + shownBytes(a.watchFormat) + "\" is not text or jsonl");
            }
            a.watch.jsonLines = lines == "jsonl";
            return runWatch(env, a.watch);
        }
        return runOpen(env, a.mac, a.print);
    } catch (const std::exception& error) {
        env.err << "ombrix: " << oneLine(error.what()) << '\n';
        return ExitFailure;
    }
}

} // namespace ombrix::cli
