/*
 * Rewrites the marked parts of a roff manual from the command line's own declarations and leaves
 * the rest as it was. withGeneratedParts walks the markers, generated picks the text by the name
 * on the opening marker, and synopsis and options build it. Both markers are copied through, so
 * the result can be fed in again. On failure nothing is returned and `why` holds the reason.
 */
#include "tools/manual/manual_page.h"

#include <sstream>

namespace ombrix::cli {
namespace {

// Both markers are roff comments, so they don't show in the formatted page. They are searched for
// literally: new wording here needs the same wording in the manual.
constexpr const char* Begin = ".\\\" generated from the command table: ";
constexpr const char* End = ".\\\" end of generated part";

// Text for roff: a backslash as \e, a hyphen as \- (so it copies as a hyphen-minus), and a line
// that would start with a control character guarded.
std::string roff(const std::string& text) {
    std::string out;
    // One pass over the input, so the backslashes added here are not escaped a second time.
    for (char c : text) {
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else {
            out += c;
        }
    }
    if (!out.empty() && (out.front() == '.' || out.front() == '\'')) out.insert(0, "\\&");
    return out;
}

// Options left out of both the synopsis and the option lists. The name is compared whole, dashes
// included.
bool shared(const CLI::Option* option) {
    const std::string name = option->get_name();
    return name == "--help" || name == "--quiet" || name == "--from" || name == "--skip";
}

bool repeatable(const CLI::Option* option) { return option->get_expected_max() > 1; }

// A flag takes no value: the help names none.
bool flag(const CLI::Option* option) { return option->get_type_size() == 0 || option->get_type_name().empty(); }

// One option in the synopsis: "[--mask A.B.C.D]", "--gateway A.B.C.D", "[--mac MAC]...", "MAC".
void synopsisItem(std::ostream& out, const CLI::Option* option) {
    const std::string value = roff(option->get_type_name());
    const std::string more = repeatable(option) ? "..." : "";
    if (option->get_positional()) {
        out << (option->get_required() ? ".I " + value + "\n" : ".RI [ " + value + " ]" + more + "\n");
        return;
    }
    const std::string name = roff(option->get_lnames().empty() ? option->get_name() : "--" + option->get_lnames()[0]);
    if (option->get_required()) {
        out << ".B " << name << "\n";
        if (!flag(option)) out << ".I " << value << "\n";
    } else if (flag(option)) {
        out << ".RB [ " << name << " ]\n";
    } else {
        // Two macro lines, so that roff puts a space between name and value, while the brackets
        // stay attached: "--mask" with A.B.C.D gives ".RB [ \-\-mask" and then ".IR A.B.C.D ]".
        out << ".RB [ " << name << "\n.IR " << value << " ]" << more << "\n";
    }
}

std::string synopsis(const CommandLine& line) {
    std::ostringstream out;
    // This text doesn't pass through roff(), so its hyphens are escaped by hand. The quiet option
    // is named here because shared() drops it from the commands below.
    out << ".B ombrix\n.RI [ command ]\n.RB [ \\-q | \\-\\-quiet ]\n.br\n.B ombrix help\n.RI [ command ]\n.br\n"
           ".B ombrix \\-\\-version\n";
    for (const auto& command : line.commands) {
        out << ".br\n.B ombrix " << command.entry->name << "\n";
        // Two passes put positional values before the named options, whatever order they were
        // declared in.
        for (const CLI::Option* option : command.app->get_options()) {
            if (option->get_positional() && !shared(option)) synopsisItem(out, option);
        }
        for (const CLI::Option* option : command.app->get_options()) {
            if (!option->get_positional() && !shared(option)) synopsisItem(out, option);
        }
    }
    return out.str();
}

std::string options(const ParsedCommand& command) {
    std::ostringstream out;
    for (const CLI::Option* option : command.app->get_options()) {
        if (shared(option)) continue;
        // .TP takes the next line as the tag and what follows as its text, so the name and the
        // description must each have a line of their own.
        out << ".TP\n";
        const std::string value = roff(option->get_type_name());
        if (option->get_positional()) {
            out << ".I " << value << "\n";
        } else {
            const std::string name = roff("--" + option->get_lnames()[0]);
            // .BI joins its arguments without a space, so the space before the value is put inside
            // the quotes.
            out << (flag(option) ? ".B " + name : ".BI " + name + " \" " + value + "\"") << "\n";
        }
        out << roff(option->get_description()) << "\n";
    }
    out << ".PP\nExit status:";
    const auto exits = command.entry->exits;
    for (std::size_t i = 0; i < exits.size(); ++i) {
        out << " " << exits[i] << " " << roff(exitStatusMeaning(exits[i])) << (i + 1 == exits.size() ? "." : ";");
    }
    // Ends the line, so that the closing marker copied after it starts a line of its own.
    out << "\n";
    return out.str();
}

std::optional<std::string> generated(const std::string& part, const CommandLine& line) {
    if (part == "synopsis") return synopsis(line);
    for (const auto& command : line.commands) {
        // The name must match to the last character; anything else falls through to no text, which
        // the caller reports as an unknown part.
        if (part == std::string("options of ") + command.entry->name) return options(command);
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> withGeneratedParts(const std::string& manual, const CommandLine& line, std::string& why) {
    std::string result;
    std::size_t at = 0;
    std::size_t parts = 0;
    while (true) {
        const std::size_t begin = manual.find(Begin, at);
        if (begin == std::string::npos) break;
        const std::size_t nameStart = begin + std::string(Begin).size();
        const std::size_t nameEnd = manual.find('\n', nameStart);
        const std::size_t end = manual.find(End, nameEnd);
        // Checked before either position is used. A part without its closing marker may instead
        // find the next part's, which swallows that part and leaves the count below one short.
        if (nameEnd == std::string::npos || end == std::string::npos) {
            why = "a generated part is not closed";
            return std::nullopt;
        }
        const std::string name = manual.substr(nameStart, nameEnd - nameStart);
        const auto text = generated(name, line);
        if (!text) {
            why = "no part of the command line is called \"" + name + "\"";
            return std::nullopt;
        }
        // Copies everything up to and including the opening marker's line, then the new text; the
        // old text up to the closing marker is dropped.
        result += manual.substr(at, nameEnd + 1 - at) + *text;
        // Resuming at the closing marker, not after it, lets the next copy carry it over.
        at = end;
        ++parts;
    }
    // One part for the synopsis and one for each command: five commands need six. This catches a
    // new command that the manual doesn't mark yet.
    if (parts != line.commands.size() + 1) {
        why = "the manual marks " + std::to_string(parts) +
              " generated parts; the synopsis and every command's "
              "options make " +
              std::to_string(line.commands.size() + 1);
        return std::nullopt;
    }
    return result + manual.substr(at);
}

} // namespace ombrix::cli
