/*
 * Puts a terminal replacement into words at its different stages: a pair proposed, the question
 * before sending, the summary, and the reasons for a refusal. The public functions read a
 * session::Replacement that is already worked out and only build text, so they send nothing and
 * change nothing in it. A refusal turns each problem into a sentence, adds the choices where the
 * door or terminal was not named, and ends by saying that nothing was sent. The audience decides
 * whether advice names command line options or the window's controls.
 */
#include "words/replacement_words.h"

#include "config/setting_table.h"
#include "protocol/ipv4.h"
#include "protocol/mac_address.h"
#include "text/shown_text.h"
#include "text/suggestion.h"
#include "words/change_lines.h"
#include "words/plan_words.h"

namespace ombrix::words {
namespace {

using Kind = session::ReplacementProblemKind;

// "Main entrance (00 0E C6 00 00 0A, line 2)", the name shown visibly.
std::string doorText(const session::BatchEntry& door) {
    // Appended piece by piece: GCC 12 for Windows misreads a chain of + as overlapping copies.
    std::string where = protocol::macText(door.mac);
    where += ", line ";
    where += std::to_string(door.line);
    if (door.door.name.empty()) return where;
    std::string shown = "\"";
    shown += text::visible(door.door.name);
    shown += "\" (";
    shown += where;
    shown += ')';
    return shown;
}

std::string linesText(const std::vector<int>& lines) {
    std::vector<std::string> numbers;
    for (const int line : lines) numbers.push_back(std::to_string(line));
    return text::listedWords(numbers, "and");
}

std::string settingNames(const std::vector<config::Setting>& settings) {
    std::vector<std::string> names;
    for (const auto setting : settings) names.emplace_back(config::settingName(setting));
    return text::listedWords(names, "and");
}

// The doors and terminals to choose from, for a replacement that names too little.
std::vector<std::string> choiceLines(const session::Replacement& r, Audience audience) {
    std::vector<std::string> lines;
    // An empty list gets a line of its own, so the reader learns that there is nothing to choose
    // instead of missing a heading.
    if (r.missingDoors.empty()) {
        lines.emplace_back("no door of the site file is missing");
    } else {
        for (const auto* door : r.missingDoors) lines.push_back("missing: " + doorText(*door));
    }
    if (r.newTerminals.empty()) {
        lines.emplace_back("no terminal is new to the site file");
    } else {
        for (const auto& mac : r.newTerminals) lines.push_back("new: " + protocol::macText(mac));
    }
    lines.emplace_back(audience == Audience::CommandLine
                           ? "name the door (--door NAME or --mac OLD) and the new terminal (--with MAC)"
                           : "choose a missing door and one of the new terminals");
    return lines;
}

// Gives one sentence for one problem. Several kinds read p.mac without a test, so whoever reports
// OldStillAnswers, NewIsADoor or NewDidNotAnswer must have set it.
std::string problemText(const session::ReplacementProblem& p, const session::Replacement& r,
                        const std::vector<session::BatchEntry>& site, Audience audience) {
    const std::string address = r.door && r.door->given[config::Setting::Ip]
                                    ? config::valueText(*r.door->given[config::Setting::Ip]) + ", the door's address,"
                                    : std::string("the door's address");
    switch (p.kind) {
    case Kind::NoSuchDoor: {
        // A door looked for by MAC ends here; a suggestion is made only for a name, drawn from the
        // doors that have one.
        if (p.mac) return "no door of the site file has the terminal " + protocol::macText(*p.mac);
        std::vector<std::string> names;
        for (const auto& entry : site) {
            if (!entry.door.name.empty()) names.push_back(entry.door.name);
        }
        return "no door of the site file is called \"" + text::visible(p.detail) + "\"" +
               text::visible(text::suggestion(p.detail, names));
    }
    case Kind::AmbiguousDoor:
        return "lines " + linesText(p.lines) + " all call a door \"" + text::visible(p.detail) + "\"; " +
               (audience == Audience::CommandLine ? "name it by its terminal's MAC (--mac)"
                                                  : "choose it in Site doors by its MAC");
    case Kind::NotNamed: return "nothing is guessed: one door missing and one terminal new is the only pair proposed";
    case Kind::OldStillAnswers:
        return "the door's terminal " + protocol::macText(*p.mac) +
               " still answers: a terminal that works is not replaced";
    case Kind::NewIsADoor:
        return protocol::macText(*p.mac) + " is the terminal of a door of the site file already (line " +
               linesText(p.lines) + (p.detail.empty() ? "" : ", \"" + text::visible(p.detail) + "\"") + ")";
    case Kind::NewDidNotAnswer: return protocol::macText(*p.mac) + " did not answer the search";
    case Kind::SettingsMissing:
        return "the door's row (line " + std::to_string(r.door ? r.door->line : 0) + ") gives no " +
               settingNames(p.settings) + ": a new terminal gets all six from it";
    case Kind::AddressHeld:
        // A MAC means that a terminal answered the search with this address; without one, some
        // other host holds it, and the detail is added in brackets when there is any.
        return address + " is held now: " +
               (p.mac ? "the terminal " + protocol::macText(*p.mac) + " answered with it"
                      : "a host answers for it on the segment" +
                            (p.detail.empty() ? std::string() : " (" + text::visible(p.detail) + ")"));
    case Kind::AddressUnknown: return "whether " + address + " is free cannot be told: " + text::visible(p.detail);
    // A refused plan has several reasons of its own, which replacementRefusalLines writes out
    // before it would call this function; the general sentence below serves only a caller that
    // does not.
    case Kind::PlanRefused: break;
    }
    return "the change cannot be planned";
}

} // namespace

// Empty until both the door and the new terminal are known, so it can be called on an unfinished
// replacement.
std::string replacementText(const session::Replacement& r) {
    if (!r.door || !r.with) return {};
    const std::string door = r.door->door.name.empty()
                                 ? std::string()
                                 : text::visible(r.door->door.name) + " (line " + std::to_string(r.door->line) + "): ";
    return door + protocol::macText(r.door->mac) + " replaced by " + protocol::macText(*r.with);
}

// A proposal must carry both its door and its new terminal, since they are read without a test
// once proposed is set.
std::vector<std::string> proposalLines(const session::Replacement& r, Audience audience) {
    if (!r.proposed) return {};
    return {"one door is missing and one terminal is new: " + doorText(*r.door) + " would be replaced by " +
                protocol::macText(*r.with),
            audience == Audience::CommandLine ? "nothing was sent; --yes sends it, or name --door and --with"
                                              : "nothing is sent unless you answer Yes"};
}

// Needs r.with to be set. The site file's line and its new text come from the caller; nothing here
// reads or writes that file.
std::vector<std::string> replacementQuestion(const session::Replacement& r, const std::string& lineAfter, int line) {
    std::vector<std::string> lines = {"Replace the terminal of a door?", replacementText(r),
                                      "These settings are sent to " + protocol::macText(*r.with) + ":"};
    // planLines returns a fresh list, which lives until the loop ends, so its strings can be moved
    // out.
    for (auto& planned : planLines(r.plan)) lines.push_back(std::move(planned));
    lines.push_back("Once it is verified, line " + std::to_string(line) + " of the site file reads:");
    lines.push_back(text::bytesText(lineAfter));
    return lines;
}

std::vector<std::string> replacementRefusalLines(const session::Replacement& r,
                                                 const std::vector<session::BatchEntry>& site, Audience audience) {
    std::vector<std::string> lines;
    for (const auto& problem : r.problems) {
        // The plan's problems take the place of this entry, one line each, and the loop goes on to
        // the next problem.
        if (problem.kind == Kind::PlanRefused) {
            for (const auto& text : planProblemTexts(r.plan)) lines.push_back(text);
            continue;
        }
        lines.push_back(problemText(problem, r, site, audience));
        // The choices follow directly after the problem they help with, before any later problem.
        if (problem.kind == Kind::NotNamed) {
            for (auto& line : choiceLines(r, audience)) lines.push_back(std::move(line));
        }
    }
    // The closing line is added only below at least one reason, so a replacement without problems
    // gives an empty list.
    if (!lines.empty()) lines.emplace_back("the replacement was refused; nothing was sent");
    return lines;
}

} // namespace ombrix::words
