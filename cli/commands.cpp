/*
 * Runs the commands: each function reads its arguments, does its work through a CommandRun and
 * returns an exit status. A change goes through fixed stages: read the input, search, plan against
 * what answered, send, wait for the terminals to settle, then search again to verify. Malformed
 * input is refused before the first search, and a plan with problems is refused before anything is
 * sent. Results go to env.out; problems and warnings go to env.err, which keeps the output usable
 * by other programs. The watch shares one flag with its signal handler.
 */
#include "cli/commands.h"

#include "cli/batch_file.h"
#include "cli/command_run.h"
#include "cli/journal_log.h"
#include "cli/watch_metrics.h"
#include "cli/watch_words.h"
#include "cli/words.h"
#include "config/selection.h"
#include "discovery/cell_text.h"
#include "journal/file_journal.h"
#include "lists/shown_text.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>

namespace ombrix::cli {

using namespace ombrix::lists;
namespace {

using session::BatchPlan;
using session::ChangeResult;
using session::CommandSession;
using session::Inventory;
using session::PickKind;
using session::PlannedChange;

// Problems past the first ProblemsKept are counted, not printed: a broken file must not flood
// the screen. `more` were counted without being kept.
void printProblems(Environment& env, const std::string& where, const std::vector<std::string>& problems,
                   std::size_t more = 0) {
    for (std::size_t i = 0; i < problems.size() && i < ProblemsKept; ++i) {
        env.err << "ombrix: " << where << problems[i] << '\n';
    }
    // Adds the problems skipped here to those the reader only counted: three past the limit and
    // more = 2 print "and 5 more problems". The comparison comes first because the sizes are
    // unsigned and a short list would wrap to a huge number.
    more += problems.size() > ProblemsKept ? problems.size() - ProblemsKept : 0;
    if (more > 0) env.err << "ombrix: " << where << "and " << more << " more problems\n";
}

void printAdvice(Environment& env, const std::string& where, const PlannedChange& change) {
    const std::string line = change.line > 0 ? "line " + std::to_string(change.line) + ": " : "";
    for (const auto& damaged : change.damaged) env.err << "ombrix: " << where << line << damagedText(damaged) << '\n';
    for (const auto& advice : change.advice) {
        env.err << "ombrix: " << where << line << "warning: " << config::settingName(advice.setting) << " "
                << advice.why << " (--strict refuses it)\n";
    }
}

// What the request did, told in full on standard output: where it left from, what answered.
void tellSending(Environment& env, const session::ChangeOutcome& outcome) {
    if (!outcome.sent.sentFrom.empty()) env.out << "sent from: " << joinedAddresses(outcome.sent.sentFrom) << '\n';
    for (const auto& ack : outcome.acknowledgements) env.out << "acknowledgement: " << discovery::ackText(ack) << '\n';
    if (outcome.unshownAcknowledgements > 0) {
        env.out << "acknowledgement: " << outcome.unshownAcknowledgements << " more, not listed\n";
    }
    // Speaks only when something had already left, so that a partial sending is not taken for a
    // whole one. An error before any sending is left to the caller's own words about the outcome.
    if (outcome.sent.error && !outcome.sent.sentFrom.empty()) {
        env.err << "ombrix: sending stopped early: " << oneLine(*outcome.sent.error) << '\n';
    }
}

// Why the search after the settle time does not show the change ("not verified: ..."), or
// nullopt when it does.
std::optional<std::string> unverified(const std::optional<Inventory>& after, const protocol::ConfigSettings& sent) {
    // The checks go from the widest failure to the narrowest, and the terminal's record is read
    // only once both kinds of unusable answer are ruled out.
    if (!after) return "not verified: the verification search failed";
    const session::Pick pick = session::pickTerminal(*after, sent.mac);
    if (pick.kind == PickKind::NotListed) return "not verified: did not answer the verification search";
    if (pick.kind == PickKind::AnsweredDifferently) {
        return "not verified: answered the verification search with conflicting settings";
    }
    const auto differing = session::unverifiedSettings(pick.terminal->record(), sent);
    if (differing.empty()) return std::nullopt;
    // Names just the first differing setting; the list is known not to be empty here.
    return "not verified: " + unverifiedWords(pick.terminal->record(), sent, differing.front());
}

// The option texts read as values; false after saying which one cannot be read.
bool readGiven(Environment& env, const SettingTexts& texts, SettingsGiven& given, bool& any) {
    any = false;
    for (const auto& row : config::SettingRows) {
        const auto& text = texts[config::indexOf(row.setting)];
        // An option that was not given is skipped, but one given as empty text still counts as
        // given and has to be readable.
        if (!text) continue;
        any = true;
        if (const auto why = readSetting(row.setting, config::asUtf8(*text), given)) {
            env.err << "ombrix: " << row.option << " " << *why << "; nothing was sent\n";
            // Stops at the first unreadable text. Settings read before it stay in given, so the
            // caller must drop given when this returns false.
            return false;
        }
    }
    return true;
}

// One line of the apply report. change points into the BatchPlan, so the plan must outlive the
// rows and its lists must not be altered while they exist.
struct ApplyRow {
    const PlannedChange* change;
    session::ChangeOutcome outcome;
    std::string result;
    bool done = false; // a dry run, unchanged, a verified change, or one acknowledged when not verifying
};

int reportApply(Environment& env, std::vector<ApplyRow> rows, Format format) {
    std::sort(rows.begin(), rows.end(),
              [](const ApplyRow& a, const ApplyRow& b) { return a.change->line < b.change->line; });
    Report report;
    report.columns = {"line", "mac", "ip", "result", "sent_from"};
    bool allWell = true;
    for (const auto& row : rows) {
        report.rows.push_back({numberCell(row.change->line), textCell(macWords(row.change->settings.mac)),
                               textCell(discovery::addressText(row.change->settings.ipAddress)), textCell(row.result),
                               textCell(joinedAddresses(row.outcome.sent.sentFrom))});
        std::vector<std::string> refused;
        for (const auto& damaged : row.change->damaged) refused.push_back(damagedText(damaged));
        // One row that is not done, or that has a damaged value, turns the whole status to
        // ExitFailure, even if its change was verified. The list must be tested before the next
        // statement moves it away.
        allWell = allWell && row.done && refused.empty();
        // Added for every row, empty or not, so that the warnings at an index belong to the row at
        // that index.
        report.warnings.push_back(std::move(refused));
    }
    writeReport(env.out, report, format);
    return allWell ? ExitSuccess : ExitFailure;
}

} // namespace

int runInterfaces(Environment& env) {
    CommandRun run(env, discovery::AnswerWaitMs);
    // Without a usable address this prints nothing and still succeeds.
    for (const auto& address : run.searchedFrom()) env.out << address << '\n';
    return ExitSuccess;
}

// A site's expected terminals from a CSV file; false after saying what is wrong with it.
bool readExpectation(Environment& env, const std::string& path, BatchFile& expected) {
    std::string why;
    const auto text = readWholeFile(path, why);
    if (!text) {
        env.err << "ombrix: " << why << '\n';
        return false;
    }
    expected = readBatchFile(*text);
    // Problems that come with nothingToApply do not spoil an expectation, since its entries are
    // compared and not sent. runApply ends with a failure on the same file.
    if (!expected.problems.empty() && !expected.nothingToApply) {
        printProblems(env, shownBytes(path) + ": ", expected.problems, expected.moreProblems);
        return false;
    }
    return true;
}

int runScan(Environment& env, const SearchOptions& search, Format format) {
    BatchFile expected;
    // Read before the run is set up, so a bad file costs no search.
    if (search.expect && !readExpectation(env, *search.expect, expected)) return ExitUsage;
    CommandRun run(env, search.waitMs);
    const auto inventory = run.search(search);
    if (!inventory) return ExitFailure;
    // Without --expect the entries are empty, and the report is written without the checks.
    const auto checks = checkSite(expected.entries, *inventory);
    writeReport(env.out, search.expect ? inventoryReport(*inventory, checks) : inventoryReport(*inventory), format);
    // The report is already written, so the order from here on only picks the status. No answer at
    // all outranks a difference from the site, and that outranks lost answers: one missing
    // terminal in an incomplete search gives ExitFailure, not ExitIncomplete.
    if (inventory->terminals.empty()) {
        run.tellNothingAnswered("no terminal answered");
        return ExitNothingAnswered;
    }
    const bool siteDiffers = std::any_of(checks.begin(), checks.end(), [](const SiteCheck& check) {
        return check.mark == SiteMark::Missing || check.mark == SiteMark::Different;
    });
    if (siteDiffers) return ExitFailure;
    return inventory->incomplete() ? ExitIncomplete : ExitSuccess;
}

int runSet(Environment& env, const std::string& macText, const SettingTexts& texts, const ChangeOptions& options) {
    const auto mac = discovery::parseMac(macText);
    if (!mac) {
        env.err << "ombrix: \"" << shownBytes(macText) << "\" is not a MAC address; nothing was sent\n";
        return ExitUsage;
    }
    BatchEntry entry{0, *mac, {}, {}};
    bool anyGiven = false;
    if (!readGiven(env, texts, entry.given, anyGiven)) return ExitUsage;
    // With --force an empty request goes on, because the terminal's current settings are what gets
    // sent again.
    if (!anyGiven && !options.force) {
        env.out << "nothing to change: no setting was given (--force sends the current settings again)\n";
        return ExitSuccess;
    }
    CommandRun run(env, options.waitMs);
    const auto inventory = run.search({});
    if (!inventory) return ExitFailure;
    // Settings that were not given are filled in from the terminal's answer. A silent terminal can
    // therefore be changed only when all six are given and nothing has to be filled in.
    if (!inventory->find(*mac) && !entry.given.complete()) {
        run.tellNothingAnswered(macWords(*mac) + " did not answer");
        env.err << "ombrix: give all six settings to change it anyway; nothing was sent\n";
        return ExitNothingAnswered;
    }
    const BatchPlan plan = planBatch({entry}, *inventory, {options.force, options.strict});
    if (!plan.problems.empty()) {
        printProblems(env, "", planProblemTexts(plan));
        env.err << "ombrix: nothing was sent\n";
        return ExitFailure;
    }
    if (!plan.unchanged.empty()) {
        env.out << "nothing to change: " << macWords(*mac)
                << " already reports these settings (--force sends them again)\n";
        return ExitSuccess;
    }
    // One entry was planned, and it is neither a problem nor unchanged by now, so it has to be the
    // first change.
    const PlannedChange& change = plan.changes.front();
    printAdvice(env, "", change);
    // Comes before the dry run is handled, so --dry-run also fails on a PC that has no address to
    // send from.
    if (run.searchedFrom().empty()) {
        env.err << "ombrix: this PC has no usable IPv4 address; nothing was sent\n";
        return ExitFailure;
    }
    env.out << macWords(*mac) << '\n';
    // A terminal without a known current state is passed as null, and the new settings are then
    // listed without old ones to compare with.
    for (const auto& line : changeLines(change.current ? &*change.current : nullptr, change.settings)) {
        env.out << "  " << line << '\n';
    }
    if (options.dryRun) {
        env.out << "dry run: nothing was sent\n";
        return ExitSuccess;
    }
    const auto* before = change.current ? &*change.current : nullptr;
    const session::ChangeOutcome outcome = run.session().change(change.settings, "ombrix set", before);
    tellSending(env, outcome);
    if (outcome.result() != ChangeResult::Acknowledged) {
        env.err << "ombrix: " << macWords(*mac) << ": " << visible(outcomeWords(outcome)) << '\n';
        return ExitFailure;
    }
    // Without verification the acknowledgement alone counts as success.
    if (!options.verify) return ExitSuccess;
    run.settle(options.settleSeconds);
    // The settle time has to pass first, or the search could still meet the old settings. The
    // reason is a string of its own, so it outlives the temporary inventory.
    const auto why = unverified(run.search({}), change.settings);
    // Recorded before the status is decided, so the journal gets failed verifications as well as
    // good ones.
    run.session().recordVerification("ombrix set", *mac, why.value_or("verified"));
    if (why) {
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
        printProblems(env, where, file.problems, file.moreProblems);
        // A file with nothing to apply is well formed, so it ends as a failure and not as wrong
        // usage.
        if (file.nothingToApply) return ExitFailure;
        env.err << "ombrix: the file was refused whole; nothing was sent\n";
        return ExitUsage;
    }
    CommandRun run(env, options.waitMs);
    const auto inventory = run.search({});
    if (!inventory) return ExitFailure;
    const BatchPlan plan = planBatch(file.entries, *inventory, {options.force, options.strict});
    // One problem refuses the whole plan: with 40 good rows and one bad row, nothing is sent.
    if (!plan.problems.empty()) {
        printProblems(env, where, planProblemTexts(plan));
        env.err << "ombrix: the file was refused whole; nothing was sent\n";
        return ExitFailure;
    }
    for (const auto& change : plan.unchanged) printAdvice(env, where, change);
    for (const auto& change : plan.changes) printAdvice(env, where, change);
    // A plan in which every terminal is unchanged needs no address and goes on to its report. A
    // dry run with changes does need one.
    if (!plan.changes.empty() && run.searchedFrom().empty()) {
        env.err << "ombrix: this PC has no usable IPv4 address; nothing was sent\n";
        return ExitFailure;
    }
    std::vector<ApplyRow> rows;
    // These rows carry an empty outcome with no sender, which is how the verification below knows
    // to skip them.
    for (const auto& change : plan.unchanged) rows.push_back({&change, {}, "unchanged: not sent", true});
    for (std::size_t i = 0; i < plan.changes.size(); ++i) {
        const auto& change = plan.changes[i];
        // Starts out as a finished dry run; the sending branch replaces both the result and the
        // done flag.
        ApplyRow row{&change, {}, "dry run: not sent", true};
        if (options.dryRun) {
            // The preview goes to env.err because env.out carries the report, possibly as CSV that
            // another program reads.
            env.err << "line " << change.line << ": " << macWords(change.settings.mac) << '\n';
            for (const auto& line : changeLines(change.current ? &*change.current : nullptr, change.settings)) {
                env.err << "  " << line << '\n';
            }
        } else {
            run.progress().show("sending " + std::to_string(i + 1) + " of " + std::to_string(plan.changes.size()) +
                                ": " + macWords(change.settings.mac));
            row.outcome =
                run.session().change(change.settings, "ombrix apply", change.current ? &*change.current : nullptr);
            row.result = outcomeWords(row.outcome);
            // With verification on, the row stays not done until the second search confirms it, so
            // a change that was never confirmed cannot pass as a success.
            row.done = !options.verify && row.outcome.result() == ChangeResult::Acknowledged;
            if (row.outcome.sent.error && !row.outcome.sent.sentFrom.empty()) {
                row.result += " (sending stopped early: " + oneLine(*row.outcome.sent.error) + ")";
            }
        }
        rows.push_back(std::move(row));
    }
    run.progress().clear();
    const bool anySent = !options.dryRun && !plan.changes.empty();
    // One wait and one search serve all the rows: 40 changes cost a single settle time, not 40.
    if (anySent && options.verify) {
        run.settle(options.settleSeconds);
        const auto after = run.search({});
        for (auto& row : rows) {
            // Only a change that was sent and acknowledged is looked up again; the other rows keep
            // the result they already have.
            if (row.outcome.result() != ChangeResult::Acknowledged || row.outcome.sent.sentFrom.empty()) continue;
            const auto notShown = unverified(after, row.change->settings);
            row.result = notShown.value_or("verified");
            row.done = !notShown;
            run.session().recordVerification("ombrix apply", row.change->settings.mac, row.result);
        }
    }
    // The rows still point into plan, which lives until this function returns.
    return reportApply(env, std::move(rows), format);
}

namespace {

// Ctrl+C and SIGTERM end a watch after the search at hand (standard C signals, on both systems).
volatile std::sig_atomic_t stopAsked = 0;
// A signal handler may do little beyond setting a flag of this type, so the watch loop polls it
// and does the real stopping.
extern "C" void askStop(int) { stopAsked = 1; }

// "10.0.0.5 is gone; searching from 10.0.0.9", once per change of the PC's addresses.
void tellAddressChange(Environment& env, const session::CommandSession::AddressChange& change,
                       const std::vector<std::string>& now) {
    if (!change.any()) return;
    std::string words;
    if (!change.went.empty())
        words += joinedAddresses(change.went) + (change.went.size() == 1 ? " is" : " are") + " gone";
    if (!change.came.empty()) {
        words += (words.empty() ? "" : "; ") + joinedAddresses(change.came) + " came";
    }
    words += now.empty() ? "; no usable address is left to search from" : "; searching from " + joinedAddresses(now);
    env.err << "ombrix: " << words << '\n' << std::flush;
}

} // namespace

int runWatch(Environment& env, const WatchOptions& options) {
    BatchFile expected;
    if (options.expect && !readExpectation(env, *options.expect, expected)) return ExitUsage;
    SiteMarks marks;
    // Cleared before the handlers are set, so a stop from an earlier watch does not end this one
    // and a signal that arrives right after is not wiped out.
    stopAsked = 0;
    const auto previousInt = std::signal(SIGINT, askStop);
    const auto previousTerm = std::signal(SIGTERM, askStop);
    WatchMetrics metrics(env, options, expected);
    CommandRun run(env, discovery::AnswerWaitMs);
    session::SiteWatch watch(options.goneAfter);
    WatchTally tally;
    tally.expected = options.expect.has_value();
    // A count of 0 sets no limit. Failed searches count too, since the tally is raised before the
    // search: a count of 3 with one failure still ends after three.
    while ((options.count == 0 || tally.searches < static_cast<std::size_t>(options.count)) && !stopAsked) {
        // The first search starts at once. Later ones wait first: an interval of 30 seconds is 300
        // steps of 100 ms, with the stop flag read before each.
        if (tally.searches > 0) {
            // The pause between searches, in steps short enough to answer a stop at once.
            for (int waited = 0; waited < options.intervalSeconds * 10 && !stopAsked; ++waited) env.pause.sleepMs(100);
            if (stopAsked) break;
        }
        ++tally.searches;
        // Done before every search, so a PC that changed its addresses is searched from the ones
        // it has now.
        const auto addressChange = run.session().relistAddresses();
        tellAddressChange(env, addressChange, run.searchedFrom());
        // The steady clock keeps the duration right even if the system time is set during the
        // search.
        const auto started = std::chrono::steady_clock::now();
        const auto inventory = run.search({});
        const auto tookMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
        // A search with no address to start from counts as failed even if it returned an
        // inventory. lastFailed is replaced each round while failed adds up: good, failed, good
        // leaves failed at 1 and lastFailed false.
        tally.lastFailed = !inventory.has_value() || run.searchedFrom().empty();
        tally.failed += tally.lastFailed;
        if (!inventory) {
            metrics.failed(tookMs);
            // Skips the update, so a search that failed on this PC does not count towards
            // terminals being gone.
            continue;
        }
        // Taken once, so all lines of one search carry the same time.
        const std::string time = journal::utcNow();
        const auto events = watch.update(*inventory);
        metrics.searched(*inventory, events, tookMs);
        for (const auto& event : events) {
            tally.appeared += event.kind == session::WatchEventKind::Appeared;
            tally.changed += event.kind == session::WatchEventKind::Changed;
            tally.gone += event.kind == session::WatchEventKind::Gone;
            // Flushed line by line, so a program reading through a pipe sees an event when it
            // happens.
            env.out << (options.jsonLines ? watchJsonLine(time, event) : watchText(time, event)) << '\n' << std::flush;
        }
        if (!options.expect) continue;
        // marks lives across the searches, so what is printed depends on how each check compares
        // with earlier rounds.
        for (const auto& check : marks.changed(checkSite(expected.entries, *inventory))) {
            env.out << (options.jsonLines ? expectationJsonLine(time, check) : expectationText(time, check)) << '\n'
                    << std::flush;
        }
    }
    // The former handlers return before the summary, so a later signal acts as it did before the
    // watch.
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
    tally.listed = watch.terminalsKept();
    tally.missing = marks.missing();
    tally.different = marks.different();
    env.out << (options.jsonLines ? watchSummaryJsonLine(journal::utcNow(), tally) : watchSummaryText(tally)) << '\n';
    // Terminals that changed or went do not fail the watch by themselves, and neither does a stop
    // by signal. What counts is the site's state at the end and whether the last search failed.
    return tally.missing > 0 || tally.different > 0 || tally.lastFailed ? ExitFailure : ExitSuccess;
}

int runLog(Environment& env, const std::optional<std::string>& since, const std::optional<std::string>& macText,
           Format format) {
    journal::JournalFilter filter{since, std::nullopt};
    if (macText) {
        const auto mac = discovery::parseMac(*macText);
        if (!mac) {
            env.err << "ombrix: \"" << shownBytes(*macText) << "\" is not a MAC address\n";
            return ExitUsage;
        }
        // Written in the form macWords gives, so the filter does not depend on how the address was
        // typed.
        filter.mac = macWords(*mac);
    }
    const journal::JournalReading reading = journal::readJournal(env.journalFolder);
    // Unreadable parts of the journal are told, but the rest is still listed and the status stays
    // a success.
    tellUnreadable(env, reading);
    writeJournal(env.out, reading.lines, filter, format);
    return ExitSuccess;
}

int runOpen(Environment& env, const std::string& macText, bool printOnly) {
    const auto mac = discovery::parseMac(macText);
    if (!mac) {
        env.err << "ombrix: \"" << shownBytes(macText) << "\" is not a MAC address\n";
        return ExitUsage;
    }
    CommandRun run(env, discovery::AnswerWaitMs);
    const auto inventory = run.search({});
    if (!inventory) return ExitFailure;
    const session::Pick pick = session::pickTerminal(*inventory, *mac);
    if (pick.kind == PickKind::NotListed) {
        run.tellNothingAnswered(macWords(*mac) + " did not answer");
        return ExitNothingAnswered;
    }
    // Terminals answering under one MAC with different settings may name different pages, so none
    // is opened.
    if (pick.kind == PickKind::AnsweredDifferently) {
        env.err << "ombrix: " << macWords(*mac)
                << " answered with conflicting settings: which web page is its own is unknown\n";
        return ExitFailure;
    }
    const session::Terminal& terminal = *pick.terminal;
    if (terminal.record().webPort == 0) {
        env.err << "ombrix: " << macWords(*mac) << " has no web page (it reports web port 0)\n";
        return ExitFailure;
    }
    // An address in a foreign subnet may keep the browser from reaching the page, but this only
    // warns and goes on.
    for (const auto& finding : terminal.findings) {
        if (finding.kind == session::FindingKind::ForeignSubnet) {
            env.err << "ombrix: warning: " << macWords(*mac) << ": " << findingWords(terminal, finding) << '\n';
        }
    }
    const std::string address = config::webPageAddress(terminal.record());
    // Returns before the desktop is involved, so --print also works where no browser is set up.
    if (printOnly) {
        env.out << address << '\n';
        return ExitSuccess;
    }
    if (!run.session().openWebPage(terminal.record())) {
        env.err << "ombrix: the desktop's opener could not take " << address
                << " (is a browser set up?); --print gives the address\n";
        return ExitFailure;
    }
    return ExitSuccess;
}

} // namespace ombrix::cli
