#pragma once
// The options several commands share, and the checks CLI11 runs on option values as it reads them:
// a value that does not pass names itself and what it should be ("--format \"xml\" is not table,
// csv or json"), so that nothing is checked after parsing.
#include "cli/options.h"
#include "files/formats.h"
#include "text/shown_text.h"

#include <CLI/CLI.hpp>

#include <string>
#include <utility>
#include <vector>

namespace ombrix::cli {

// A decimal number of low to high.
CLI::Validator numberIn(int low, int high);

// One of the names, in any case; the option's value becomes the name's value. The message is
// "OPTION \"VALUE\" is not a, b or c".
template <typename Value>
CLI::Option* addChoice(CLI::App& command, const std::string& option, Value& value,
                       std::vector<std::pair<std::string, Value>> choices, const std::string& help);

// --format table|csv|json (or a command's own set of them).
void addFormat(CLI::App& command, files::Format& format,
               std::vector<std::pair<std::string, files::Format>> formats = {
                   {"table", files::Format::Table}, {"csv", files::Format::Csv}, {"json", files::Format::Json}});
// --wait MS, the answer wait of a search.
void addWait(CLI::App& command, int& waitMs);
// --dry-run, --no-verify, --force, --strict, --settle and --wait of set and apply.
void addChangeOptions(CLI::App& command, ChangeOptions& options);

// A search target's address, checked as the window's target field takes it.
CLI::Validator addressCheck();
// A MAC in any common form, made the table's form ("00 0E C6 A1 02 FF") so that the command reads
// it back without a doubt. `option` names it in the message ("--mac \"x\" is not a MAC address").
CLI::Validator macCheck(const std::string& option = "");
// --since WHEN: a UTC date or date and time, made the form the journal's filter compares.
CLI::Validator sinceCheck();
// A /24 to sweep (A.B.C, A.B.C.0 or A.B.C.0/24), made A.B.C.
CLI::Validator sweepCheck();
// The kind of value a setting's option takes, for the help: A.B.C.D, TEXT or N.
const char* typeName(config::SettingKind kind);

// "ombrix COMMAND: what" and where the help is, on standard error; the usage exit status.
int usageError(Environment& env, const std::string& where, const std::string& what);

// "OPTION \"VALUE\" is not ...": the message of a check that names its option, without the
// "OPTION: " CLI11 puts before it.
std::string parseErrorText(const CLI::ParseError& error);

template <typename Value>
CLI::Option* addChoice(CLI::App& command, const std::string& option, Value& value,
                       std::vector<std::pair<std::string, Value>> choices, const std::string& help) {
    std::vector<std::string> words;
    for (const auto& choice : choices) words.push_back(choice.first);
    const std::string names = text::listedWords(words, "or");
    auto* added = command.add_option(option, value, help);
    added->type_name("FORMAT");
    added->transform(CLI::Validator(
        [choices, names, option](std::string& text) -> std::string {
            std::string lowered = text;
            for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            for (const auto& [name, choice] : choices) {
                if (lowered == name) {
                    text = std::to_string(static_cast<int>(choice));
                    return {};
                }
            }
            return option + " \"" + text::bytesText(text) + "\" is not " + names;
        },
        ""));
    return added;
}

} // namespace ombrix::cli
