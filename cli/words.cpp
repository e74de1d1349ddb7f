#include "cli/words.h"

#include "cli/shown_text.h"
#include "discovery/cell_text.h"

namespace ombrix::cli {
namespace {

using config::Setting;
using discovery::addressText;
using session::FindingKind;

bool carried(const config::SettingRow& row, const protocol::ConfigSettings& next) {
    return !config::isShortRequest(next) || row.inShortRequest;
}

std::string lostWords(const session::Finding& finding) {
    std::string words = std::to_string(finding.lost) + " answers to this search were lost to a full receive buffer";
    if (!finding.lostOnRepeat) return words + "; terminals may be missing";
    words += "; it was repeated once and the results merged";
    if (*finding.lostOnRepeat > 0) {
        words += "; the repeat lost " + std::to_string(*finding.lostOnRepeat) + " answers too";
    }
    return words;
}

} // namespace

std::string macWords(const protocol::MacAddress& mac) { return discovery::macText(mac); }

std::string answersWords(const std::vector<discovery::AnswerSource>& answers) {
    std::string words;
    for (const auto& answer : answers) {
        words += (words.empty() ? "as " : ", as ") + addressText(answer.reportedIp) + " via " +
                 (answer.localAddress.empty() ? "?" : answer.localAddress);
    }
    return words;
}

std::string findingWords(const session::Terminal& terminal, const session::Finding& finding) {
    const std::string ip = addressText(terminal.record().ipAddress);
    switch (finding.kind) {
    case FindingKind::SharedIp: {
        std::string others;
        for (const auto& mac : finding.sharedWith) others += (others.empty() ? "" : ", ") + macWords(mac);
        return "IP address " + ip + " is also used by " + others;
    }
    case FindingKind::ForeignSubnet:
        return ip + " is in none of this PC's subnets: its web page cannot be reached until it or the PC moves";
    case FindingKind::AnsweredDifferently:
        return "answered with conflicting settings (" + answersWords(finding.answers) +
               "); the first answer is shown, and nothing is sent to it";
    case FindingKind::AnswersLost: return lostWords(finding);
    }
    return {};
}

std::vector<std::string> findingsWords(const session::Terminal& terminal) {
    std::vector<std::string> words;
    for (const auto& finding : terminal.findings) words.push_back(findingWords(terminal, finding));
    return words;
}

std::string valueWords(Setting setting, const protocol::ConfigSettings& s) {
    return config::valueText(config::valueIn(setting, s));
}

std::vector<std::string> changeLines(const protocol::DeviceRecord* current, const protocol::ConfigSettings& next) {
    const auto before = current ? std::optional(protocol::settingsReported(*current)) : std::nullopt;
    Report table;
    for (const auto& row : config::SettingRows) {
        const Setting setting = row.setting;
        const std::string was = before ? valueWords(setting, *before) : "(not reported)";
        const std::string will = valueWords(setting, next);
        std::string note;
        if (!carried(row, next)) {
            note = "(stays: with gateway 0.0.0.0 only the address and mask are sent)";
        } else if (was == will) {
            note = "(same)";
        }
        table.rows.push_back(
            {textCell(config::settingName(setting)), textCell(was), textCell("->"), textCell(will), textCell(note)});
    }
    return alignedLines(table);
}

std::string unverifiedWords(const protocol::DeviceRecord& reported, const protocol::ConfigSettings& sent,
                            Setting setting) {
    return std::string(config::settingName(setting)) + " is " +
           valueWords(setting, protocol::settingsReported(reported)) + ", sent " + valueWords(setting, sent);
}

std::string outcomeWords(const session::ChangeOutcome& outcome) {
    using session::ChangeResult;
    switch (outcome.result()) {
    case ChangeResult::Refused:
        return std::string("refused before sending: ") + config::settingName(outcome.sent.refused->setting) + " " +
               outcome.sent.refused->why;
    case ChangeResult::NotSent: return "not sent: " + outcome.sent.error.value_or("no usable local address");
    case ChangeResult::NoAcknowledgement: return "no acknowledgement";
    case ChangeResult::Failed: return "refused (" + std::string(discovery::AckFailureText) + ")";
    case ChangeResult::Acknowledged: return "acknowledged";
    }
    return "unknown";
}

namespace {

// Numbers stay numbers (JSON writes them so); the rest as every output writes them.
Cell settingCell(Setting setting, const protocol::ConfigSettings& settings) {
    const config::SettingValue value = config::valueIn(setting, settings);
    if (const auto* number = std::get_if<std::uint16_t>(&value)) return numberCell(*number);
    return textCell(config::valueText(value));
}

} // namespace

Report inventoryReport(const session::Inventory& inventory) {
    // The grid's order, with the MAC first.
    constexpr Setting Shown[] = {Setting::Ip,         Setting::Mask,       Setting::Gateway,
                                 Setting::TerminalId, Setting::SoftwareIp, Setting::SoftwarePort};
    Report report;
    report.columns = {"mac", "model"};
    for (Setting setting : Shown) report.columns.push_back(config::settingName(setting));
    report.columns.insert(report.columns.end(), {"web_port", "seen_from"});
    for (const auto& t : inventory.terminals) {
        const auto& r = t.record();
        const auto settings = protocol::settingsReported(r);
        std::vector<Cell> row = {textCell(macWords(r.mac)), textCell(utf8FromBytes(r.modelName))};
        for (Setting setting : Shown) row.push_back(settingCell(setting, settings));
        row.insert(row.end(), {numberCell(r.webPort), textCell(t.device.source.localAddress)});
        report.rows.push_back(std::move(row));
        report.warnings.push_back(findingsWords(t));
    }
    return report;
}

Report inventoryReport(const session::Inventory& inventory, const std::vector<SiteCheck>& checks) {
    Report report = inventoryReport(inventory);
    report.columns.insert(report.columns.begin() + 1, "expected");
    // The listed terminals' checks come first, in the rows' order.
    for (std::size_t r = 0; r < report.rows.size() && r < checks.size(); ++r) {
        report.rows[r].insert(report.rows[r].begin() + 1, textCell(siteMarkWords(checks[r])));
    }
    for (const SiteCheck& check : checks) {
        if (check.mark != SiteMark::Missing) continue;
        std::vector<Cell> cells(report.columns.size(), textCell(""));
        cells[0] = textCell(macWords(check.mac));
        cells[1] = textCell(siteMarkWords(check));
        report.rows.push_back(std::move(cells));
        report.warnings.push_back(
            {"expected (line " + std::to_string(check.expected->line) + " of the file) but did not answer"});
    }
    return report;
}

} // namespace ombrix::cli
