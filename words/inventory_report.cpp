/*
 * Builds the tables of found terminals and of site doors, and words the findings that warn about
 * them. inventoryReport makes one row and one list of warnings per terminal; its second form then
 * inserts the door columns through addDoorColumns. doorList starts from the site file's entries
 * instead and looks each up in the inventory, so a door whose terminal stayed silent still gets a
 * row. Columns, cells and warnings are matched by position, so a change to one must be made at the
 * same place in the others.
 */
#include "words/inventory_report.h"

#include "config/setting_table.h"
#include "files/formats.h"
#include "files/site_doors.h"
#include "protocol/ipv4.h"
#include "protocol/mac_address.h"
#include "text/shown_text.h"
#include "words/site_marks.h"

#include <map>

namespace ombrix::words {

using files::Report;
using files::textCell;

namespace {

using config::Setting;
using protocol::ipv4Text;
using session::FindingKind;

// An absent lostOnRepeat means the search was not repeated, while 0 means a repeat that lost
// nothing. So 12 lost without a repeat ends in "terminals may be missing"; 12 with a repeat of 0
// ends at the merge; 12 with a repeat of 3 adds that the repeat lost 3 too.
std::string lostText(const session::Finding& finding) {
    std::string words = std::to_string(finding.lost) + " answers to this search were lost to a full receive buffer";
    if (!finding.lostOnRepeat) return words + "; terminals may be missing";
    words += "; it was repeated once and the results merged";
    if (*finding.lostOnRepeat > 0) {
        words += "; the repeat lost " + std::to_string(*finding.lostOnRepeat) + " answers too";
    }
    return words;
}

// Numbers stay numbers (JSON writes them so); the rest as every output writes them.
files::Cell settingCell(Setting setting, const protocol::ConfigSettings& settings) {
    // get_if gives null unless the value is held as a 16-bit integer, so addresses and other kinds
    // fall through to valueText.
    const config::SettingValue value = config::valueIn(setting, settings);
    if (const auto* number = std::get_if<std::uint16_t>(&value)) return files::numberCell(*number);
    return textCell(config::valueText(value));
}

} // namespace

std::string macsText(const std::vector<protocol::MacAddress>& named, std::size_t count) {
    std::string words;
    for (const auto& mac : named) words += (words.empty() ? "" : ", ") + protocol::macText(mac);
    // `count` is the full number, `named` perhaps just the first few: 4 named of 2000 end in "and
    // 1996 more", and equal numbers add nothing.
    if (count > named.size()) words += " and " + std::to_string(count - named.size()) + " more";
    return words;
}

std::string answersText(const std::vector<discovery::AnswerSource>& answers) {
    std::string words;
    for (const auto& answer : answers) {
        // An answer can lack the local address it came in through; the question mark keeps the
        // phrase whole.
        words += (words.empty() ? "as " : ", as ") + protocol::ipv4Text(answer.reportedIp) + " via " +
                 (answer.localAddress.empty() ? "?" : answer.localAddress);
    }
    return words;
}

std::string findingText(const session::Terminal& terminal, const session::Finding& finding) {
    const std::string ip = protocol::ipv4Text(terminal.record().ipAddress);
    switch (finding.kind) {
    case FindingKind::SharedIp: {
        // sharedWith may list fewer terminals than share the address; sharedCount lets macsText
        // say how many go unnamed.
        return "IP address " + ip + " is also used by " + macsText(finding.sharedWith, finding.sharedCount);
    }
    case FindingKind::ForeignSubnet:
        return ip + " is in none of this PC's subnets: its web page cannot be reached until it or the PC moves";
    case FindingKind::AnsweredDifferently:
        return "answered with conflicting settings (" + answersText(finding.answers) +
               "); the first answer is shown, and nothing is sent to it";
    case FindingKind::AnswersLost: return lostText(finding);
    }
    return {};
}

std::vector<std::string> findingsText(const session::Terminal& terminal) {
    std::vector<std::string> words;
    for (const auto& finding : terminal.findings) words.push_back(findingText(terminal, finding));
    return words;
}

Report inventoryReport(const session::Inventory& inventory) {
    // The grid's order, with the MAC first.
    constexpr Setting Shown[] = {Setting::Ip,         Setting::Mask,       Setting::Gateway,
                                 Setting::TerminalId, Setting::SoftwareIp, Setting::SoftwarePort};
    Report report;
    // The rows below must add their cells in this same order: MAC, model, the settings in Shown,
    // web port, local address. Both setting loops run over Shown, so a setting added there gets
    // its heading and its cell together.
    report.columns = {"mac", "model"};
    for (Setting setting : Shown) report.columns.push_back(config::settingName(setting));
    report.columns.insert(report.columns.end(), {"web_port", "seen_from"});
    for (const auto& t : inventory.terminals) {
        const auto& r = t.record();
        const auto settings = protocol::settingsReported(r);
        std::vector<files::Cell> row = {textCell(protocol::macText(r.mac)), textCell(text::utf8FromBytes(r.modelName))};
        for (Setting setting : Shown) row.push_back(settingCell(setting, settings));
        row.insert(row.end(), {files::numberCell(r.webPort), textCell(t.device.source.localAddress)});
        report.rows.push_back(std::move(row));
        // Added even when there are no findings, so that warnings[i] belongs to rows[i].
        report.warnings.push_back(findingsText(t));
    }
    return report;
}

Report inventoryReport(const session::Inventory& inventory, const session::DoorBook& doors, DoorShown shown) {
    Report report = inventoryReport(inventory);
    std::vector<protocol::MacAddress> macs;
    // Walks the terminals in the order the rows were made, since addDoorColumns pairs MAC and row
    // by index.
    for (const auto& terminal : inventory.terminals) macs.push_back(terminal.record().mac);
    addDoorColumns(report, macs, doors, shown);
    return report;
}

void addDoorColumns(Report& report, const std::vector<protocol::MacAddress>& rowMacs, const session::DoorBook& doors,
                    DoorShown shown) {
    // An empty book leaves the table without door columns; a book that merely lacks some of the
    // MACs gives the columns with empty cells in those rows.
    if (doors.empty()) return;
    // The name alone means the first entry of DoorColumns, so the name must stay first in that
    // table.
    const std::size_t count = shown == DoorShown::All ? std::size(files::DoorColumns) : 1;
    for (std::size_t c = 0; c < count; ++c) {
        // The position moves with c to keep the table's order: from mac, model, c = 0 gives mac,
        // name, model, and c = 1 gives mac, name, location, model. Inserting at a fixed 1 would
        // reverse them.
        report.columns.insert(report.columns.begin() + 1 + c, std::string(files::DoorColumns[c].first));
    }
    // Stops at the shorter list; rowMacs needs one MAC per row for every row to get the cells its
    // new columns call for.
    for (std::size_t r = 0; r < report.rows.size() && r < rowMacs.size(); ++r) {
        const auto* door = session::doorOf(doors, rowMacs[r]);
        for (std::size_t c = 0; c < count; ++c) {
            // The entry's second half is a pointer to a member of the door, so the same loop reads
            // whichever field column c stands for.
            report.rows[r].insert(report.rows[r].begin() + 1 + c,
                                  textCell(door ? door->*files::DoorColumns[c].second : std::string()));
        }
    }
}

Report doorList(const std::vector<session::BatchEntry>& site, const session::Inventory& inventory) {
    Report list;
    list.columns = {"name", "location", "mac", "ip", "expected"};
    std::map<protocol::MacAddress, session::SiteCheck> checks;
    // The key is read in time: std::move is just a cast, and the check's contents move in the
    // assignment, after the lookup. Of two checks with one MAC the later stays.
    for (auto& check : session::checkSite(site, inventory)) checks[check.mac] = std::move(check);
    for (const auto& entry : site) {
        // An entry that names no door gets neither a row nor warnings, so the list can be shorter
        // than the site file.
        if (entry.door.namesNothing()) continue;
        // The answered address wins over the planned one; this text remains when the terminal is
        // silent and the file plans no address.
        std::string address = "did not answer";
        const auto* terminal = inventory.find(entry.mac);
        if (terminal) {
            address = protocol::ipv4Text(terminal->record().ipAddress);
        } else if (const auto& planned = entry.given[config::Setting::Ip]) {
            address = config::valueText(*planned) + " (planned; did not answer)";
        }
        // An entry without a check gets an empty mark, and its list of warnings below is empty too
        // but still added, to keep step with the rows.
        const auto check = checks.find(entry.mac);
        const std::string mark = check == checks.end() ? std::string() : siteMarkText(check->second);
        list.rows.push_back({textCell(entry.door.name), textCell(entry.door.location),
                             textCell(protocol::macText(entry.mac)), textCell(address), textCell(mark)});
        // A door found otherwise than planned is warned of, with both values of each setting.
        list.warnings.push_back(check != checks.end() && terminal ? differenceLines(check->second, terminal->record())
                                                                  : std::vector<std::string>{});
    }
    return list;
}

} // namespace ombrix::words
