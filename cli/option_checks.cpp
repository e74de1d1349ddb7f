/*
 * Adds shared options to commands and supplies the validators that CLI11 runs on their values
 * while parsing. A validator returns an empty text to accept a value and the message to refuse it;
 * some also rewrite the value to one fixed form for the code that reads it later. A refusal
 * surfaces as a ParseError, whose text parseErrorText tidies and usageError can print with the
 * status for wrong usage.
 */
#include "cli/option_checks.h"

#include "discovery/discovery_cycle.h"
#include "files/settings_input.h"
#include "journal/journal_entries.h"
#include "protocol/mac_address.h"

#include <algorithm>

namespace ombrix::cli {

CLI::Validator numberIn(int low, int high) {
    return CLI::Validator(
        [low, high](std::string& text) -> std::string {
            // At most six digits keep stoi from overflowing, and digits alone rule out signs and
            // blanks: 005 is read as 5, -5 is refused.
            const bool digits = !text.empty() && text.size() <= 6 &&
                                std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
            if (digits && std::stoi(text) >= low && std::stoi(text) <= high) return {};
            return "\"" + text::bytesText(text) + "\" is not a number of " + std::to_string(low) + " to " +
                   std::to_string(high);
        },
        "");
}

void addFormat(CLI::App& command, files::Format& format, std::vector<std::pair<std::string, files::Format>> formats) {
    std::vector<std::string> names;
    // Inside the loop format is the pair, hiding the parameter; after it the name means the
    // caller's variable again.
    for (const auto& format : formats) names.push_back(format.first);
    // Built before formats is moved from, which must not be empty. The default named is its first
    // entry, so the caller has to set format to match; nothing here does.
    const std::string help =
        "Output as " + text::listedWords(names, "or") + " (default " + formats.front().first + ").";
    addChoice(command, "--format", format, std::move(formats), help);
}

void addWait(CLI::App& command, int& waitMs) {
    command
        .add_option("--wait", waitMs,
                    "How long to wait for answers, in milliseconds (" + std::to_string(discovery::AnswerWaitMs) +
                        " to " + std::to_string(discovery::LongestAnswerWaitMs) + "; default " +
                        std::to_string(discovery::AnswerWaitMs) +
                        ") after a search, which sends from every local address at once and waits once.")
        ->type_name("MS")
        ->check(numberIn(discovery::AnswerWaitMs, discovery::LongestAnswerWaitMs));
}

void addChangeOptions(CLI::App& command, ChangeOptions& options) {
    command.add_flag("--dry-run", options.dryRun, "Print the old and new values and send nothing.");
    // A callback, because verify starts as true and the flag must clear it. It holds a reference,
    // so options must outlive the parse.
    command.add_flag_callback(
        "--no-verify", [&options] { options.verify = false; }, "Do not search again to check that the change took.");
    command.add_flag("--force", options.force, "Send even to a terminal that already reports the settings.");
    command.add_flag("--strict", options.strict,
                     "Refuse a non-contiguous mask or a gateway outside the new subnet instead of warning.");
    command
        .add_option("--settle", options.settleSeconds,
                    "Seconds to wait for the terminal to restart before the verifying search (0 to 600; default 5).")
        ->type_name("SECONDS")
        ->check(numberIn(0, 600));
    addWait(command, options.waitMs);
}

CLI::Validator addressCheck() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            std::string why;
            return files::readAddress(text, why) ? std::string() : why;
        },
        "");
}

CLI::Validator macCheck(const std::string& option) {
    // option is captured by copy, since the validator outlives this call and the argument may be a
    // temporary.
    return CLI::Validator(
        [option](std::string& text) -> std::string {
            const auto mac = protocol::parseMac(text);
            if (!mac)
                return (option.empty() ? "" : option + " ") + "\"" + text::bytesText(text) + "\" is not a MAC address";
            // The rewritten text reaches the option only when this is attached with transform;
            // CLI11's check runs on a copy.
            text = protocol::macText(*mac);
            return {};
        },
        "");
}

CLI::Validator sweepCheck() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            const auto subnet = files::readSweepSubnet(text);
            if (!subnet) return "--sweep \"" + text::bytesText(text) + "\" is not A.B.C or A.B.C.0/24";
            text = *subnet;
            return {};
        },
        "");
}

CLI::Validator sinceCheck() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            const auto since = journal::readSince(text);
            if (!since) {
                return "--since \"" + text::bytesText(text) +
                       "\" is not a UTC date (2026-12-15) or date and time (2026-12-15T09:30, 2026-12-15T09:30:15)";
            }
            text = *since;
            return {};
        },
        "");
}

const char* typeName(config::SettingKind kind) {
    switch (kind) {
    case config::SettingKind::Address: return "A.B.C.D";
    case config::SettingKind::Text: return "TEXT";
    case config::SettingKind::Number: return "N";
    }
    return "VALUE";
}

// Returns the status so that a caller can complain and leave in one statement. An empty where
// stands for the program as a whole.
int usageError(Environment& env, const std::string& where, const std::string& what) {
    env.err << "ombrix" << (where.empty() ? "" : " " + where) << ": " << what << '\n';
    if (where.empty()) {
        env.err << "Run \"ombrix help\" for the commands.\n";
    } else {
        env.err << "Run \"ombrix help " << where << "\" for its options.\n";
    }
    return ExitUsage;
}

std::string parseErrorText(const CLI::ParseError& error) {
    const std::string text = error.what();
    // CLI11 writes "--format: --format \"xml\" is not ..." for a check that names its option.
    const auto colon = text.find(": ");
    // Compares colon + 1 characters, the name and a space. In "--format: --format "xml" ..." colon
    // is 8, and the 9 characters from 10 on are "--format ", so the prefix goes; other messages
    // stay whole.
    if (colon != std::string::npos && text.compare(colon + 2, colon + 1, text.substr(0, colon) + " ") == 0) {
        return text::visible(text.substr(colon + 2));
    }
    return text::visible(text);
}

} // namespace ombrix::cli
