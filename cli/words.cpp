/*
 * Lines up a terminal's current settings beside the ones a change would give it, and adds a site's
 * expectation and the door columns to the scan's table. Both jobs fill a Report of cells:
 * changeLines turns its own into aligned text, while the report with checks widens the plain one
 * in place. Checks, rows and MACs are matched by position there, so their order must stay the same
 * throughout.
 */
#include "cli/words.h"

#include "lists/shown_text.h"
#include "protocol/ipv4.h"
#include "protocol/mac_address.h"

namespace ombrix::cli {

using namespace ombrix::lists;
namespace {

using config::Setting;
using protocol::ipv4Text;
using session::FindingKind;
using session::settingText;

// A full request carries every setting; a short one carries only the rows marked for it in
// SettingRows, which are ip and mask.
bool carried(const config::SettingRow& row, const protocol::ConfigSettings& next) {
    return !config::isShortRequest(next) || row.inShortRequest;
}

} // namespace

std::vector<std::string> changeLines(const protocol::DeviceRecord* current, const protocol::ConfigSettings& next) {
    const auto before = current ? std::optional(protocol::settingsReported(*current)) : std::nullopt;
    Report table;
    for (const auto& row : config::SettingRows) {
        const Setting setting = row.setting;
        const std::string was = before ? settingText(setting, *before) : "(not reported)";
        const std::string will = settingText(setting, next);
        std::string note;
        // Tested before the comparison, so a setting that is not sent is noted as staying even
        // where its old and new texts are equal.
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

Report inventoryReport(const session::Inventory& inventory, const std::vector<SiteCheck>& checks,
                       const session::DoorBook& doors) {
    Report report = inventoryReport(inventory);
    // Holds one MAC per row, in row order, for addDoorColumns; a row appended below must append
    // its MAC here too.
    std::vector<protocol::MacAddress> macs;
    for (const auto& terminal : inventory.terminals) macs.push_back(terminal.record().mac);
    report.columns.insert(report.columns.begin() + 1, "expected");
    // The listed terminals' checks come first, in the rows' order.
    for (std::size_t r = 0; r < report.rows.size() && r < checks.size(); ++r) {
        report.rows[r].insert(report.rows[r].begin() + 1, textCell(siteMarkText(checks[r])));
    }
    for (const SiteCheck& check : checks) {
        if (check.mark != SiteMark::Missing) continue;
        // Sized after the "expected" heading went in, so the new row is as wide as the widened
        // ones.
        std::vector<Cell> cells(report.columns.size(), textCell(""));
        cells[0] = textCell(protocol::macText(check.mac));
        cells[1] = textCell(siteMarkText(check));
        report.rows.push_back(std::move(cells));
        report.warnings.push_back(
            {"expected (line " + std::to_string(check.expected->line) + " of the file) but did not answer"});
        macs.push_back(check.mac);
    }
    addDoorColumns(report, macs, doors);
    return report;
}

} // namespace ombrix::cli
