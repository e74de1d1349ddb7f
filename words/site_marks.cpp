/*
 * Words the comparison of a scan with a site's plan, as a bare mark, a mark with the differing
 * settings, or a line per difference. inventoryReport takes the plain scan report, inserts the
 * marks as its second column, appends the terminals that did not answer, and adds the door columns
 * last. The checks must start with those of the listed terminals, in row order, as they are
 * matched by index.
 */
#include "words/site_marks.h"

#include "files/formats.h"
#include "files/site_doors.h"
#include "protocol/mac_address.h"
#include "protocol/requests.h"
#include "text/shown_text.h"
#include "words/inventory_report.h"

namespace ombrix::words {

using files::textCell;

using session::SiteCheck;
using session::SiteMark;

// The bare mark, without the list of settings that siteMarkText adds to "different".
const char* siteMarkName(SiteMark mark) {
    switch (mark) {
    case SiteMark::Ok: return "ok";
    case SiteMark::Missing: return "missing";
    case SiteMark::New: return "new";
    case SiteMark::Different: return "different";
    }
    return "";
}

std::string siteMarkText(const SiteCheck& check) {
    switch (check.mark) {
    case SiteMark::Ok: return "ok";
    case SiteMark::Missing: return "missing";
    case SiteMark::New: return "new";
    case SiteMark::Different: {
        std::string words = "different:";
        for (std::size_t i = 0; i < check.differing.size(); ++i) {
            words += std::string(i == 0 ? " " : ", ") + config::settingName(check.differing[i]);
        }
        return words;
    }
    }
    return {};
}

std::vector<std::string> differenceLines(const SiteCheck& check, const protocol::DeviceRecord& found) {
    std::vector<std::string> lines;
    // A planned value can be shown only if the check carries the expected change.
    if (check.mark != SiteMark::Different || !check.expected) return lines;
    const protocol::ConfigSettings reported = protocol::settingsReported(found);
    for (const auto setting : check.differing) {
        const auto& planned = check.expected->given[setting];
        // A setting the site gives no value for has nothing to compare and gets no line.
        if (!planned) continue;
        lines.push_back(std::string(config::settingName(setting)) + ": planned " +
                        text::visible(config::valueText(*planned)) + ", found " +
                        text::visible(config::valueText(config::valueIn(setting, reported))));
    }
    return lines;
}

files::Report inventoryReport(const session::Inventory& inventory, const std::vector<SiteCheck>& checks,
                              const session::DoorBook& doors) {
    files::Report report = inventoryReport(inventory);
    std::vector<protocol::MacAddress> macs;
    for (const auto& terminal : inventory.terminals) macs.push_back(terminal.record().mac);
    // Position 1 is right after the MAC, and the cells below go to the same position.
    report.columns.insert(report.columns.begin() + 1, "expected");
    // The listed terminals' checks come first, in the rows' order.
    for (std::size_t r = 0; r < report.rows.size() && r < checks.size(); ++r) {
        report.rows[r].insert(report.rows[r].begin() + 1, textCell(siteMarkText(checks[r])));
    }
    for (const SiteCheck& check : checks) {
        if (check.mark != SiteMark::Missing) continue;
        // Sized after the "expected" column was added, so the row has the full width; only the MAC
        // and the mark are filled in. A missing check must carry `expected`, whose line the
        // warning names.
        std::vector<files::Cell> cells(report.columns.size(), textCell(""));
        cells[0] = textCell(protocol::macText(check.mac));
        cells[1] = textCell(siteMarkText(check));
        report.rows.push_back(std::move(cells));
        report.warnings.push_back(
            {"expected (line " + std::to_string(check.expected->line) + " of the file) but did not answer"});
        // Grows along with the rows, so there is still a MAC for each row when the door columns
        // are added.
        macs.push_back(check.mac);
    }
    // Comes last because the code above writes to fixed positions and sizes its rows by the
    // columns present so far.
    addDoorColumns(report, macs, doors);
    return report;
}

} // namespace ombrix::words
