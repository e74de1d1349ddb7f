/*
 * Puts a batch plan's findings into English, one string per finding. planProblemText words what
 * stops a change, damagedText a value that is not sent, and adviceLines joins a planned change's
 * damaged values and its warnings. The plan's order is kept throughout, and the strings are
 * returned for the caller to print.
 */
#include "words/plan_words.h"

#include "config/setting_table.h"
#include "files/batch_file.h"
#include "protocol/ipv4.h"
#include "protocol/mac_address.h"
#include "text/shown_text.h"
#include "words/inventory_report.h"

namespace ombrix::words {
namespace {

std::string at(int line) { return line > 0 ? "line " + std::to_string(line) + ": " : std::string(); }

} // namespace

std::string planProblemText(const session::PlanProblem& problem) {
    using session::PlanProblemKind;
    std::string text = at(problem.line);
    // The kind decides which fields of the problem are read: Refused and RefusedStrict dereference
    // `setting`, so it must be set for those two. A kind without a case returns the line prefix
    // alone.
    switch (problem.kind) {
    case PlanProblemKind::AnsweredDifferently:
        return text + protocol::macText(problem.mac) + " answered with conflicting settings (" +
               answersText(problem.answers) + "): which host would take the change is unknown";
    case PlanProblemKind::SilentIncomplete:
        return text + protocol::macText(problem.mac) + " did not answer; give all six settings to change it anyway";
    case PlanProblemKind::Refused:
        return text + config::settingName(problem.setting->setting) + " " + problem.setting->why;
    case PlanProblemKind::ShortRequestDrops: {
        std::string dropped;
        // Two dropped settings read "software_ip, software_port cannot change with it".
        for (const auto setting : problem.dropped)
            dropped += (dropped.empty() ? "" : ", ") + std::string(config::settingName(setting));
        return text + "gateway 0.0.0.0 sends only the address and mask, so " + dropped + " cannot change with it";
    }
    case PlanProblemKind::RefusedStrict:
        return text + config::settingName(problem.setting->setting) + " " + problem.setting->why +
               " (refused: --strict)";
    case PlanProblemKind::WouldShareAddress: {
        std::string others;
        for (const auto& mac : problem.sharing) others += (others.empty() ? "" : ", ") + protocol::macText(mac);
        return text + protocol::macText(problem.mac) + " would share " + protocol::ipv4Text(problem.address) +
               " with " + others;
    }
    }
    return text;
}

std::vector<std::string> planProblemTexts(const session::BatchPlan& plan) {
    std::vector<std::string> texts;
    for (const auto& problem : plan.problems) texts.push_back(planProblemText(problem));
    return texts;
}

std::string damagedText(const session::DamagedValue& damaged) {
    // Appended piece by piece: GCC 12 for Windows misreads a chain of + as overlapping copies.
    std::string text = config::settingName(damaged.setting);
    text += " \"";
    text += text::visible(config::valueText(damaged.given));
    text += '"';
    // Nothing is put between the closing quote and `why`, so `why` has to bring its own leading
    // space, unlike the advice below, where the space is added.
    text += damaged.why;
    text += "; not sent, the terminal keeps its own";
    return text;
}

std::vector<std::string> adviceLines(const std::string& where, const session::PlannedChange& change,
                                     Audience audience) {
    std::vector<std::string> lines;
    // Damaged values come before the warnings. The audience affects just the --strict hint, which
    // means something on the command line alone.
    for (const auto& damaged : change.damaged) lines.push_back(where + at(change.line) + damagedText(damaged));
    for (const auto& advice : change.advice) {
        lines.push_back(where + at(change.line) + "warning: " + config::settingName(advice.setting) + " " + advice.why +
                        (audience == Audience::CommandLine ? " (--strict refuses it)" : ""));
    }
    return lines;
}

} // namespace ombrix::words
