#include "cli/program.h"

#include "cli/commands.h"
#include "cli/settings_input.h"
#include "cli/shown_text.h"

#include <CLI/CLI.hpp>

namespace ombrix::cli {
namespace {

const std::map<std::string, Format> Formats = {{"table", Format::Table}, {"csv", Format::Csv}, {"json", Format::Json}};

// Dotted decimal: four numbers of 0 to 255, as the window's target field takes them.
std::string checkAddress(const std::string& text) {
    std::string why;
    return readAddress(text, why) ? std::string() : why;
}

std::string checkSubnet(const std::string& text) {
    std::string why;
    return readAddress(text + ".0", why) && !text.ends_with(".") ? std::string() : "\"" + text + "\" is not A.B.C";
}

struct Arguments {
    SearchOptions search;
    std::string format = "table";
    std::string mac;
    SettingTexts settings;
    ChangeOptions change;
    std::string file;
    bool print = false;
};

void addWait(CLI::App& command, int& waitMs) {
    command
        .add_option("--wait", waitMs,
                    "milliseconds to wait for answers after each local address's sending; "
                    "never less than 500")
        ->check(CLI::Range(500, 60000));
}

void addChangeOptions(CLI::App& command, Arguments& a) {
    command.add_flag("--dry-run", a.change.dryRun, "print old and new values; send nothing");
    command.add_flag("--no-verify{false}", a.change.verify, "do not scan again to check that the change took");
    command.add_option("--settle", a.change.settleSeconds, "seconds to wait before verifying (default 5)")
        ->check(CLI::Range(0, 600));
    addWait(command, a.change.waitMs);
}

} // namespace

int runProgram(int argc, char** argv, Environment& env) {
    CLI::App app{"Finds door-access terminals on the local network and changes their settings.\n"
                 "Every search sends from every usable local address of this PC."};
    app.name("ombrix");
    app.require_subcommand(1);
    Arguments a;

    app.add_subcommand("interfaces", "the usable local addresses, in the order searches use them");

    auto* scan = app.add_subcommand("scan", "one search, as the window's Refresh runs it");
    auto* target = scan->add_option("--target", a.search.target, "search one address")->check(checkAddress);
    scan->add_option("--sweep", a.search.sweep, "search every host of the /24 subnet A.B.C, 100 ms apart")
        ->check(checkSubnet)
        ->excludes(target);
    scan->add_option("--format", a.format, "table, csv or json")->check(CLI::IsMember({"table", "csv", "json"}));
    addWait(*scan, a.search.waitMs);

    auto* set = app.add_subcommand("set", "change one terminal's settings; others keep their current values");
    set->add_option("mac", a.mac, "the terminal's MAC, in any common form")->required();
    set->add_option("--ip", a.settings.ip, "new IP address");
    set->add_option("--mask", a.settings.mask, "new subnet mask");
    set->add_option("--gateway", a.settings.gateway, "new gateway; 0.0.0.0 sends address and mask only");
    set->add_option("--software-ip", a.settings.softwareIp, "new Software IP text (at most 64 characters)");
    set->add_option("--software-port", a.settings.softwarePort, "new Software Port");
    set->add_option("--terminal-id", a.settings.terminalId, "new Terminal ID");
    addChangeOptions(*set, a);

    auto* apply = app.add_subcommand("apply", "change many terminals from a CSV file, checked whole first");
    apply
        ->add_option("file", a.file,
                     "CSV: a header naming mac and any of ip, mask, gateway, software_ip, "
                     "software_port, terminal_id")
        ->required();
    apply->add_option("--format", a.format, "table, csv or json")->check(CLI::IsMember({"table", "csv", "json"}));
    addChangeOptions(*apply, a);

    auto* open = app.add_subcommand("open", "open a terminal's web page");
    open->add_option("mac", a.mac, "the terminal's MAC, in any common form")->required();
    open->add_flag("--print", a.print, "print the address instead of opening it");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e, env.out, env.err);
    } catch (const CLI::ParseError& e) {
        app.exit(e, env.out, env.err);
        return ExitUsage;
    }
    const Format format = Formats.at(a.format);
    try {
        if (app.got_subcommand("interfaces")) return runInterfaces(env);
        if (app.got_subcommand("scan")) return runScan(env, a.search, format);
        if (app.got_subcommand("set")) return runSet(env, a.mac, a.settings, a.change);
        if (app.got_subcommand("apply")) return runApply(env, a.file, a.change, format);
        return runOpen(env, a.mac, a.print);
    } catch (const std::exception& error) {
        env.err << "ombrix: " << visible(error.what()) << '\n';
        return ExitFailure;
    }
}

} // namespace ombrix::cli
