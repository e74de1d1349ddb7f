/*
 * Explains in words why an undo is refused, has nothing to do, or what it will put back.
 * undoProblemText words one problem of the undo itself; undoRefusalLines joins those with the
 * batch plan's problems and closes with the statement that nothing was sent. An empty result from
 * it means that neither plan objects.
 */
#include "words/undo_words.h"

#include "config/setting_table.h"
#include "files/batch_file.h"
#include "protocol/mac_address.h"
#include "session/change_words.h"
#include "text/shown_text.h"
#include "words/plan_words.h"

namespace ombrix::words {
namespace {

// "software_ip and software_port"
std::string settingNames(const std::vector<config::Setting>& settings) {
    // Gathers the names first, as the joining word goes between entries of the whole list.
    std::vector<std::string> names;
    for (const auto setting : settings) names.emplace_back(config::settingName(setting));
    return text::listedWords(names, "and");
}

} // namespace

std::string undoProblemText(const session::UndoProblem& problem, Audience audience) {
    const std::string head = protocol::macText(problem.mac) + ": ";
    // How a user changes a terminal by hand where they read this.
    const char* changeByHand =
        audience == Audience::CommandLine ? "change it with set or apply" : "change it with Alter";
    // This kind and the next two are answered from the time and the settings alone; the
    // verification is read only for what remains after them.
    if (problem.kind == session::UndoProblemKind::NothingBefore) {
        return head + "the change of " + text::visible(problem.time) +
               " was sent while it was not listed, so the journal holds no settings to put back";
    }
    if (problem.kind == session::UndoProblemKind::ChangedSince) {
        // The wording follows the number of settings: one reads "which did not carry it", two or
        // more "which did not carry them".
        return head + settingNames(problem.settings) + " changed since the change of " + text::visible(problem.time) +
               ", which did not carry " + (problem.settings.size() == 1 ? "it" : "them") +
               ": putting the settings back would undo that too; " + changeByHand;
    }
    if (problem.kind == session::UndoProblemKind::CannotPutBack) {
        // No advice to change it by hand here: the obstacle is the request format, which drops the
        // other settings when the gateway is 0.0.0.0.
        return head + settingNames(problem.settings) + " cannot be put back: before the change of " +
               text::visible(problem.time) +
               " the gateway was 0.0.0.0, and a request with that gateway carries only the address and mask";
    }
    // What is left is a terminal that no longer matches what the change left behind; `now` says
    // what the search found in its place.
    std::string now;
    using session::VerificationKind;
    switch (problem.verification.kind) {
    case VerificationKind::Differs:
        // Differs has to come with the reported settings, which are dereferenced here and set
        // against those the change left.
        now =
            session::unverifiedText(*problem.verification.reported, problem.left, problem.verification.setting, "left");
        break;
    case VerificationKind::NotListed: now = "it did not answer"; break;
    case VerificationKind::AnsweredDifferently: now = "it answered with conflicting settings"; break;
    // Any other verification kind is worded as a failed search.
    default: now = "the search failed"; break;
    }
    return head + "no longer as the change of " + text::visible(problem.time) + " left it (" + now + "); " +
           changeByHand;
}

std::vector<std::string> undoRefusalLines(const session::UndoPlan& undo, const session::BatchPlan& plan,
                                          Audience audience) {
    std::vector<std::string> problems;
    for (const auto& problem : undo.problems) problems.push_back(undoProblemText(problem, audience));
    for (const auto& problem : planProblemTexts(plan)) problems.push_back(problem);
    // Checked after both sources, so a problem in the batch plan alone is enough to refuse the
    // undo.
    if (problems.empty()) return {};
    auto lines = files::problemLines("", problems);
    lines.push_back("the undo was refused whole; nothing was sent");
    return lines;
}

std::string alreadyBeforeText(const protocol::MacAddress& mac) {
    return protocol::macText(mac) + " reports its settings from before already: not sent";
}

// The two flags add their words independently; with both false it reads "the journal holds no
// change that is not undone already".
std::string nothingToUndoText(bool ofOneTerminal, bool sinceATime) {
    return std::string("nothing to undo: the journal holds no change ") + (ofOneTerminal ? "of that terminal " : "") +
           (sinceATime ? "since then " : "") + "that is not undone already";
}

std::string lastJobText(const std::string& front, const std::vector<journal::JournalledChange>& changes) {
    std::string text = "the last change job (" + front;
    // The time is that of the first change in the list, and is left out when the list is empty,
    // where front() would be undefined.
    if (!changes.empty()) text += ", from " + changes.front().time;
    // Counts entries, and the loop names a MAC per entry, so the number and the list agree if a
    // terminal appears once.
    text += ") changed " + std::to_string(changes.size()) + " terminals: ";
    for (std::size_t i = 0; i < changes.size(); ++i) {
        if (i > 0) text += ", ";
        text += protocol::macText(changes[i].mac);
    }
    return text + "; all of them are put back, or none";
}

std::string unreadableMacsText(std::size_t entries) {
    return "warning: " + std::to_string(entries) +
           " journal entries name no MAC that can be read; they cannot be undone";
}

} // namespace ombrix::words
