#include "cli/commands.h"

#include "cli/batch_plan.h"
#include "cli/mac_text.h"
#include "cli/shown_text.h"
#include "cli/words.h"
#include "discovery/cell_text.h"

#include <algorithm>
#include <fstream>

namespace ombrix::cli {
namespace {

using session::ChangeResult;
using session::CommandSession;
using session::Inventory;
using session::PickKind;

// Problems past this many are counted, not printed: a broken file must not flood the screen.
constexpr std::size_t ProblemsPrinted = 20;

std::unique_ptr<CommandSession> openSession(Environment& env, int waitMs) {
    CommandSession::SweepProgress progress;
    if (env.errIsTerminal) {
        progress = [&env](int position, const std::string& target) {
            if (position == 0) {
                env.err << "\r\033[K" << std::flush;
                return;
            }
            env.err << "\rsweeping " << target.substr(0, target.size() - 1) << position << "  (" << position
                    << " of 255)" << std::flush;
        };
    }
    auto session = std::make_unique<CommandSession>(
        session::SessionServices{env.endpoint, env.adapters, env.pause, env.urlOpener, {std::max(waitMs, 500), 100}},
        progress);
    for (const auto& error : session->takeStartErrors()) env.err << "ombrix: " << visible(error) << '\n';
    return session;
}

session::SearchSpec specOf(const SearchOptions& search) {
    if (search.target) return {session::SearchMode::SpecificAddress, *search.target};
    if (search.sweep) return {session::SearchMode::SpecificAddress, *search.sweep + ".0"};
    return {};
}

// One search, its errors and lost answers said on standard error; nullopt when it failed.
std::optional<Inventory> searchAndTell(Environment& env, CommandSession& session, const SearchOptions& search) {
    Inventory inventory = session.search(specOf(search));
    for (const auto& error : inventory.errors) env.err << "ombrix: " << visible(error) << '\n';
    if (inventory.failed()) return std::nullopt;
    if (inventory.lost > 0) {
        env.err << "ombrix: " << inventory.lost
                << " answers were lost to a full receive buffer; searched once more and merged\n";
    }
    if (inventory.incomplete()) {
        env.err << "ombrix: the repeated search lost " << *inventory.lostOnRepeat
                << " answers too; terminals may be missing\n";
    }
    return inventory;
}

void printProblems(Environment& env, const std::string& where, const std::vector<std::string>& problems) {
    for (std::size_t i = 0; i < problems.size() && i < ProblemsPrinted; ++i) {
        env.err << "ombrix: " << where << problems[i] << '\n';
    }
    if (problems.size() > ProblemsPrinted) {
        env.err << "ombrix: " << where << "and " << problems.size() - ProblemsPrinted << " more problems\n";
    }
}

std::string sentFromWords(const session::SentSettings& sent) {
    std::string words;
    for (const auto& address : sent.sentFrom) words += (words.empty() ? "" : ", ") + address;
    return words;
}

// What the request did, told in full on standard output: where it left from, what answered.
void tellSending(Environment& env, const session::ChangeOutcome& outcome) {
    if (!outcome.sent.sentFrom.empty()) env.out << "sent from: " << sentFromWords(outcome.sent) << '\n';
    for (const auto& ack : outcome.acknowledgements) env.out << "acknowledgement: " << discovery::ackText(ack) << '\n';
    if (outcome.unshownAcknowledgements > 0) {
        env.out << "acknowledgement: " << outcome.unshownAcknowledgements << " more, not listed\n";
    }
    if (outcome.sent.error && !outcome.sent.sentFrom.empty()) {
        env.err << "ombrix: sending stopped early: " << visible(*outcome.sent.error) << '\n';
    }
}

// Why the search after the settle time does not show the change ("not verified: ..."), or
// nullopt when it does.
std::optional<std::string> unverified(const std::optional<Inventory>& after, const protocol::ConfigSettings& sent) {
    if (!after) return "not verified: the verification search failed";
    const session::Pick pick = session::pickTerminal(*after, sent.mac);
    if (pick.kind == PickKind::NotListed) return "not verified: did not answer the verification search";
    if (pick.kind == PickKind::AnsweredDifferently) {
        return "not verified: answered the verification search with conflicting settings";
    }
    const auto differing = session::unverifiedSettings(pick.terminal->record(), sent);
    if (differing.empty()) return std::nullopt;
    return "not verified: " + unverifiedWords(pick.terminal->record(), sent, differing.front());
}

std::optional<std::string> readWholeFile(const std::string& path, std::string& why) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        why = "cannot read " + shownBytes(path);
        return std::nullopt;
    }
    std::string text(MaxCsvBytes + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    if (text.size() > MaxCsvBytes) {
        why = shownBytes(path) + " is larger than " + std::to_string(MaxCsvBytes / 1024) + " KiB";
        return std::nullopt;
    }
    return text;
}

// The six option texts read as values; false after saying which one cannot be read.
bool readGiven(Environment& env, const SettingTexts& texts, SettingsGiven& given) {
    using config::Setting;
    const std::pair<Setting, const std::optional<std::string>*> options[] = {
        {Setting::Ip, &texts.ip},
        {Setting::Mask, &texts.mask},
        {Setting::Gateway, &texts.gateway},
        {Setting::SoftwareIp, &texts.softwareIp},
        {Setting::SoftwarePort, &texts.softwarePort},
        {Setting::TerminalId, &texts.terminalId}};
    for (const auto& [setting, text] : options) {
        if (!*text) continue;
        if (const auto why = readSetting(setting, **text, given)) {
            std::string option = config::settingName(setting);
            std::replace(option.begin(), option.end(), '_', '-');
            env.err << "ombrix: --" << option << " " << *why << "; nothing was sent\n";
            return false;
        }
    }
    return true;
}

struct ApplyRow {
    const PlannedChange* change;
    session::ChangeOutcome outcome;
    std::string result;
    bool done = false; // a dry run, a verified change, or one acknowledged when not verifying
};

int reportApply(Environment& env, const std::vector<ApplyRow>& rows, Format format) {
    Report report;
    report.columns = {"line", "mac", "ip", "result", "sent_from"};
    bool allWell = true;
    for (const auto& row : rows) {
        report.rows.push_back({numberCell(row.change->line), textCell(macWords(row.change->settings.mac)),
                               textCell(discovery::addressText(row.change->settings.ipAddress)), textCell(row.result),
                               textCell(sentFromWords(row.outcome.sent))});
        report.warnings.emplace_back();
        allWell = allWell && row.done;
    }
    writeReport(env.out, report, format);
    return allWell ? ExitSuccess : ExitFailure;
}

} // namespace

int runInterfaces(Environment& env) {
    const auto session = openSession(env, 500);
    const auto& addresses = session->localAddresses();
    for (int i = 0; i < addresses.count; ++i) {
        if (addresses.usable(i)) env.out << addresses.entry(i) << '\n';
    }
    return ExitSuccess;
}

int runScan(Environment& env, const SearchOptions& search, Format format) {
    const auto session = openSession(env, search.waitMs);
    const auto inventory = searchAndTell(env, *session, search);
    if (!inventory) return ExitFailure;
    writeReport(env.out, inventoryReport(*inventory, format == Format::Table), format);
    if (inventory->terminals.empty()) {
        env.err << "ombrix: no terminal answered\n";
        return ExitFailure;
    }
    return inventory->incomplete() ? ExitIncomplete : ExitSuccess;
}

int runSet(Environment& env, const std::string& macText, const SettingTexts& texts, const ChangeOptions& options) {
    const auto mac = parseMac(macText);
    if (!mac) {
        env.err << "ombrix: \"" << shownBytes(macText) << "\" is not a MAC address; nothing was sent\n";
        return ExitUsage;
    }
    SettingsGiven given;
    if (!readGiven(env, texts, given)) return ExitUsage;
    const auto session = openSession(env, options.waitMs);
    const auto inventory = searchAndTell(env, *session, {});
    if (!inventory) return ExitFailure;
    const auto planned = planChange(*mac, given, *inventory);
    if (const auto* why = std::get_if<std::string>(&planned)) {
        env.err << "ombrix: " << *why << "; nothing was sent\n";
        return ExitFailure;
    }
    const PlannedChange& plan = std::get<PlannedChange>(planned);
    if (!session->hasUsableAddress()) {
        env.err << "ombrix: this PC has no usable IPv4 address; nothing was sent\n";
        return ExitFailure;
    }
    const bool shortRequest = config::isShortRequest(plan.settings);
    env.out << macWords(*mac) << (shortRequest ? " (short request: address and mask only)" : "") << '\n';
    for (const auto& line : changeLines(plan.current ? &*plan.current : nullptr, plan.settings)) {
        env.out << "  " << visible(line) << '\n';
    }
    if (options.dryRun) {
        env.out << "dry run: nothing was sent\n";
        return ExitSuccess;
    }
    const session::ChangeOutcome outcome = session->change(plan.settings);
    tellSending(env, outcome);
    if (outcome.result() != ChangeResult::Acknowledged) {
        env.err << "ombrix: " << macWords(*mac) << ": " << visible(outcomeWords(outcome)) << '\n';
        return ExitFailure;
    }
    if (!options.verify) return ExitSuccess;
    env.pause.sleepMs(options.settleSeconds * 1000);
    if (const auto why = unverified(searchAndTell(env, *session, {}), plan.settings)) {
        env.err << "ombrix: " << macWords(*mac) << " acknowledged but " << visible(*why) << '\n';
        return ExitFailure;
    }
    env.out << "verified: " << macWords(*mac) << " reports the new settings\n";
    return ExitSuccess;
}

int runApply(Environment& env, const std::string& csvPath, const ChangeOptions& options, Format format) {
    const std::string where = shownBytes(csvPath) + ": ";
    std::string why;
    const auto text = readWholeFile(csvPath, why);
    if (!text) {
        env.err << "ombrix: " << why << "; nothing was sent\n";
        return ExitUsage;
    }
    const BatchFile file = readBatchFile(*text);
    if (!file.problems.empty()) {
        printProblems(env, where, file.problems);
        env.err << "ombrix: the file was refused whole; nothing was sent\n";
        return ExitFailure;
    }
    const auto session = openSession(env, options.waitMs);
    const auto inventory = searchAndTell(env, *session, {});
    if (!inventory) return ExitFailure;
    const BatchPlan plan = planBatch(file, *inventory);
    if (!plan.problems.empty()) {
        printProblems(env, where, plan.problems);
        env.err << "ombrix: the file was refused whole; nothing was sent\n";
        return ExitFailure;
    }
    if (!session->hasUsableAddress()) {
        env.err << "ombrix: this PC has no usable IPv4 address; nothing was sent\n";
        return ExitFailure;
    }
    std::vector<ApplyRow> rows;
    for (const auto& change : plan.changes) {
        ApplyRow row{&change, {}, "dry run: not sent", true};
        if (options.dryRun) {
            env.err << "line " << change.line << ": " << macWords(change.settings.mac) << '\n';
            for (const auto& line : changeLines(change.current ? &*change.current : nullptr, change.settings)) {
                env.err << "  " << visible(line) << '\n';
            }
        } else {
            row.outcome = session->change(change.settings);
            row.result = outcomeWords(row.outcome);
            row.done = !options.verify && row.outcome.result() == ChangeResult::Acknowledged;
            if (row.outcome.sent.error && !row.outcome.sent.sentFrom.empty()) {
                row.result += " (sending stopped early: " + *row.outcome.sent.error + ")";
            }
        }
        rows.push_back(std::move(row));
    }
    if (!options.dryRun && options.verify) {
        env.pause.sleepMs(options.settleSeconds * 1000);
        const auto after = searchAndTell(env, *session, {});
        for (auto& row : rows) {
            if (row.outcome.result() != ChangeResult::Acknowledged) continue;
            const auto why = unverified(after, row.change->settings);
            row.result = why.value_or("verified");
            row.done = !why;
        }
    }
    return reportApply(env, rows, format);
}

int runOpen(Environment& env, const std::string& macText, bool printOnly) {
    const auto mac = parseMac(macText);
    if (!mac) {
        env.err << "ombrix: \"" << shownBytes(macText) << "\" is not a MAC address\n";
        return ExitUsage;
    }
    const auto session = openSession(env, 500);
    const auto inventory = searchAndTell(env, *session, {});
    if (!inventory) return ExitFailure;
    const session::Pick pick = session::pickTerminal(*inventory, *mac);
    if (pick.kind == PickKind::NotListed) {
        env.err << "ombrix: " << macWords(*mac) << " did not answer\n";
        return ExitFailure;
    }
    if (pick.kind == PickKind::AnsweredDifferently) {
        env.err << "ombrix: " << macWords(*mac)
                << " answered with conflicting settings: which web page is its own is unknown\n";
        return ExitFailure;
    }
    if (printOnly) {
        env.out << session::webPageAddress(pick.terminal->record()) << '\n';
    } else {
        session->openWebPage(pick.terminal->record());
    }
    return ExitSuccess;
}

} // namespace ombrix::cli
