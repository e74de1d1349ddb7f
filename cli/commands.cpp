#include "cli/commands.h"

#include "cli/batch_plan.h"
#include "cli/cli_session.h"
#include "cli/mac_text.h"
#include "cli/settings_change.h"

#include <fstream>

namespace ombrix::cli {
namespace {

Report scanReport(const std::vector<TerminalRow>& rows) {
    Report report;
    report.columns = {"terminal_id", "model",         "ip",       "mask",     "gateway", "mac",
                      "software_ip", "software_port", "web_port", "seen_from"};
    report.numericColumns = {"terminal_id", "software_port", "web_port"};
    for (const auto& r : rows) {
        report.rows.push_back({r.terminalId, utf8FromBytes(r.model), r.ip, r.mask, r.gateway, r.mac,
                               utf8FromBytes(r.softwareIp), r.softwarePort, r.webPort, r.seenFrom});
        report.warnings.push_back(r.warnings);
    }
    return report;
}

// Rows in the table's column order put the MAC first for people: warnings name the row by it.
Report personReport(Report report) {
    const std::vector<std::size_t> order = {5, 2, 3, 4, 1, 0, 6, 7, 8, 9};
    Report shown;
    for (auto c : order) shown.columns.push_back(report.columns[c]);
    for (const auto& row : report.rows) {
        std::vector<std::string> cells;
        for (auto c : order) cells.push_back(row[c]);
        shown.rows.push_back(std::move(cells));
    }
    shown.warnings = report.warnings;
    return shown;
}

// How a terminal's answers to one request are told.
std::string ackOutcome(const std::vector<std::string>& acknowledgements) {
    if (acknowledgements.empty()) return "no acknowledgement";
    for (const auto& text : acknowledgements) {
        if (text.rfind("Success", 0) != 0) return "refused (" + text + ")";
    }
    return "acknowledged";
}

// "verified", or why not, from the scan after the settle time.
std::string verification(const std::optional<std::vector<TerminalRow>>& after, const std::string& mac,
                         const config::EditorFields& sent, bool shortRequest) {
    const TerminalRow* reported = after ? findRow(*after, mac) : nullptr;
    if (!reported) return "not verified: did not answer the verification scan";
    const auto differ = differences(*reported, sent, shortRequest);
    return differ.empty() ? "verified" : "not verified: " + differ.front();
}

// Each planned change sent once, in file order; the outcome of each.
std::vector<std::string> sendPlan(Environment& env, CliSession& session, const BatchPlan& plan, bool dryRun) {
    std::vector<std::string> outcomes;
    for (const auto& change : plan.changes) {
        if (dryRun) {
            env.err << "line " << change.line << ": " << change.mac << '\n';
            for (const auto& line : changeLines(change.current, change.fields, change.shortRequest)) {
                env.err << "  " << line << '\n';
            }
            outcomes.push_back("dry run: not sent");
            continue;
        }
        const auto acknowledgements = session.change(change.mac, change.fields);
        outcomes.push_back(acknowledgements ? ackOutcome(*acknowledgements) : "not sent");
    }
    return outcomes;
}

int reportResults(Environment& env, const BatchPlan& plan, const std::vector<std::string>& outcomes,
                  const ChangeOptions& options, Format format) {
    Report report;
    report.columns = {"line", "mac", "ip", "result"};
    report.numericColumns = {"line"};
    bool allWell = true;
    for (std::size_t i = 0; i < plan.changes.size(); ++i) {
        const auto& change = plan.changes[i];
        report.rows.push_back({std::to_string(change.line), change.mac, newAddress(change.fields), outcomes[i]});
        report.warnings.emplace_back();
        const bool good = outcomes[i] == "verified" || outcomes[i].rfind("dry run", 0) == 0 ||
                          (!options.verify && outcomes[i] == "acknowledged");
        allWell = allWell && good;
    }
    writeReport(env.out, report, format);
    return allWell ? ExitSuccess : ExitFailure;
}

} // namespace

int runInterfaces(Environment& env) {
    CliSession session(env, 500);
    const auto& addresses = session.localAddresses();
    for (int i = 0; i < addresses.count; ++i) {
        if (addresses.usable(i)) env.out << addresses.entry(i) << '\n';
    }
    return ExitSuccess;
}

int runScan(Environment& env, const SearchOptions& search, Format format) {
    CliSession session(env, search.waitMs);
    const auto rows = session.scan(search);
    if (!rows) return ExitFailure;
    const Report report = scanReport(*rows);
    writeReport(env.out, format == Format::Table ? personReport(report) : report, format);
    if (rows->empty()) env.err << "ombrix: no terminal answered\n";
    return rows->empty() ? ExitFailure : ExitSuccess;
}

int runSet(Environment& env, const std::string& macText, const Settings& settings, const ChangeOptions& options) {
    const auto mac = parseMac(macText);
    if (!mac) {
        env.err << "ombrix: \"" << macText << "\" is not a MAC address; nothing was sent\n";
        return ExitUsage;
    }
    CliSession session(env, options.waitMs);
    const auto rows = session.scan({});
    if (!rows) return ExitFailure;
    const TerminalRow* current = findRow(*rows, *mac);
    const auto fields = fieldsForChange(current, settings);
    if (!fields) {
        env.err << "ombrix: " << *mac << " did not answer; give all six settings to change it anyway. "
                << "Nothing was sent\n";
        return ExitFailure;
    }
    bool shortRequest = false;
    auto why = refusal(*mac, *fields, shortRequest);
    if (!why) why = unsentChange(current, *fields, shortRequest);
    if (why) {
        env.err << "ombrix: " << *why << "; nothing was sent\n";
        return ExitFailure;
    }
    if (!session.canSend()) return ExitFailure;
    env.out << *mac << (shortRequest ? " (short request: address and mask only)" : "") << '\n';
    for (const auto& line : changeLines(current, *fields, shortRequest)) env.out << "  " << line << '\n';
    if (options.dryRun) {
        env.out << "dry run: nothing was sent\n";
        return ExitSuccess;
    }
    const auto acknowledgements = session.change(*mac, *fields);
    if (!acknowledgements) {
        env.err << "ombrix: nothing more was sent\n";
        return ExitFailure;
    }
    for (const auto& text : *acknowledgements) env.out << "acknowledgement: " << text << '\n';
    const std::string outcome = ackOutcome(*acknowledgements);
    if (outcome != "acknowledged") {
        env.err << "ombrix: " << *mac << ": " << outcome << "; the request was sent from every usable address\n";
        return ExitFailure;
    }
    if (!options.verify) return ExitSuccess;
    env.pause.sleepMs(options.settleSeconds * 1000);
    const std::string verdict = verification(session.scan({}), *mac, *fields, shortRequest);
    if (verdict != "verified") {
        env.err << "ombrix: " << *mac << " acknowledged but " << verdict << '\n';
        return ExitFailure;
    }
    env.out << "verified: " << *mac << " reports the new settings\n";
    return ExitSuccess;
}

int runApply(Environment& env, const std::string& csvPath, const ChangeOptions& options, Format format) {
    std::ifstream csv(csvPath, std::ios::binary);
    if (!csv) {
        env.err << "ombrix: cannot read " << csvPath << "; nothing was sent\n";
        return ExitUsage;
    }
    CliSession session(env, options.waitMs);
    const auto rows = session.scan({});
    if (!rows) return ExitFailure;
    const BatchPlan plan = planBatch(csv, *rows);
    for (const auto& problem : plan.problems) env.err << "ombrix: " << csvPath << ": " << problem << '\n';
    if (!plan.problems.empty()) {
        env.err << "ombrix: the file was refused whole; nothing was sent\n";
        return ExitFailure;
    }
    if (!session.canSend()) return ExitFailure;

    std::vector<std::string> outcomes = sendPlan(env, session, plan, options.dryRun);
    if (!options.dryRun && options.verify) {
        env.pause.sleepMs(options.settleSeconds * 1000);
        const auto after = session.scan({});
        for (std::size_t i = 0; i < plan.changes.size(); ++i) {
            const auto& change = plan.changes[i];
            if (outcomes[i] == "acknowledged") {
                outcomes[i] = verification(after, change.mac, change.fields, change.shortRequest);
            }
        }
    }
    return reportResults(env, plan, outcomes, options, format);
}

int runOpen(Environment& env, const std::string& macText, bool printOnly) {
    const auto mac = parseMac(macText);
    if (!mac) {
        env.err << "ombrix: \"" << macText << "\" is not a MAC address\n";
        return ExitUsage;
    }
    CliSession session(env, 500);
    if (!session.scan({})) return ExitFailure;
    const auto address = session.webPageAddress(*mac);
    if (!address) {
        env.err << "ombrix: " << *mac << " did not answer\n";
        return ExitFailure;
    }
    if (printOnly) {
        env.out << *address << '\n';
    } else {
        session.openWebPage(*mac);
    }
    return ExitSuccess;
}

} // namespace ombrix::cli
