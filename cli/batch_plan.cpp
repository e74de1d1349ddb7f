#include "cli/batch_plan.h"

#include "cli/mac_text.h"
#include "cli/shown_text.h"
#include "cli/words.h"
#include "discovery/cell_text.h"
#include "session/command_session.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace ombrix::cli {
namespace {

using config::Setting;

constexpr Setting ChangeableSettings[] = {Setting::Ip,         Setting::Mask,         Setting::Gateway,
                                          Setting::SoftwareIp, Setting::SoftwarePort, Setting::TerminalId};

std::string at(int line) { return "line " + std::to_string(line) + ": "; }

std::string headerName(const std::string& field) {
    const auto first = field.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = field.find_last_not_of(" \t");
    std::string name = field.substr(first, last - first + 1);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

std::string allowedColumns() {
    std::string names = "mac";
    for (Setting s : ChangeableSettings) names += std::string(", ") + config::settingName(s);
    return names;
}

std::optional<std::optional<Setting>> columnOf(const std::string& name) {
    if (name == "mac") return std::optional<Setting>();
    for (Setting s : ChangeableSettings) {
        if (name == config::settingName(s)) return std::optional<Setting>(s);
    }
    return std::nullopt;
}

void checkAddressClashes(BatchPlan& plan, const session::Inventory& inventory) {
    std::map<protocol::MacAddress, protocol::Ipv4> ipOfMac;
    for (const auto& terminal : inventory.terminals) ipOfMac[terminal.record().mac] = terminal.record().ipAddress;
    for (const auto& change : plan.changes) ipOfMac[change.settings.mac] = change.settings.ipAddress;
    std::map<protocol::Ipv4, std::vector<protocol::MacAddress>> macsOfIp;
    for (const auto& [mac, ip] : ipOfMac) macsOfIp[ip].push_back(mac);
    for (const auto& change : plan.changes) {
        const auto& sharing = macsOfIp[change.settings.ipAddress];
        if (sharing.size() < 2) continue;
        std::string others;
        for (const auto& mac : sharing) {
            if (mac != change.settings.mac) others += (others.empty() ? "" : ", ") + macWords(mac);
        }
        plan.problems.push_back(at(change.line) + macWords(change.settings.mac) + " would share " +
                                discovery::addressText(change.settings.ipAddress) + " with " + others);
    }
}

// One row's change, or why not.
std::optional<PlannedChange> planRow(const BatchFile& file, const CsvRecord& row, const session::Inventory& inventory,
                                     std::set<protocol::MacAddress>& listed, std::vector<std::string>& problems) {
    const std::string where = at(row.line);
    if (row.fields.size() != file.columns.size()) {
        problems.push_back(where + "expected " + std::to_string(file.columns.size()) + " fields, found " +
                           std::to_string(row.fields.size()));
        return std::nullopt;
    }
    const std::size_t problemsBefore = problems.size();
    std::optional<protocol::MacAddress> mac;
    SettingsGiven given;
    for (std::size_t c = 0; c < file.columns.size(); ++c) {
        const std::string cell = withoutFormulaGuard(row.fields[c]);
        if (!file.columns[c]) {
            mac = parseMac(cell);
            if (!mac) problems.push_back(where + "\"" + shownBytes(cell) + "\" is not a MAC address");
            continue;
        }
        if (cell.empty()) continue;
        if (const auto why = readSetting(*file.columns[c], cell, given)) {
            problems.push_back(where + config::settingName(*file.columns[c]) + " " + *why);
        }
    }
    if (!mac || problems.size() > problemsBefore) return std::nullopt;
    if (!listed.insert(*mac).second) {
        problems.push_back(where + macWords(*mac) + " is listed twice");
        return std::nullopt;
    }
    auto planned = planChange(*mac, given, inventory);
    if (auto* why = std::get_if<std::string>(&planned)) {
        problems.push_back(where + *why);
        return std::nullopt;
    }
    auto& change = std::get<PlannedChange>(planned);
    change.line = row.line;
    return change;
}

} // namespace

BatchFile readBatchFile(std::string_view text) {
    BatchFile file;
    CsvText csv = readCsv(text);
    file.problems = std::move(csv.problems);
    if (!file.problems.empty()) return file;
    if (csv.records.empty()) {
        file.problems.push_back("line 1: the file is empty; it needs a header naming its columns");
        return file;
    }
    const CsvRecord& header = csv.records.front();
    const std::string where = at(header.line);
    std::map<std::string, std::size_t> seen;
    for (std::size_t c = 0; c < header.fields.size(); ++c) {
        const std::string name = headerName(header.fields[c]);
        const std::string number = std::to_string(c + 1);
        if (name.empty()) {
            file.problems.push_back(where + "column " + number + " has no name");
            continue;
        }
        if (const auto [earlier, isNew] = seen.emplace(name, c); !isNew) {
            file.problems.push_back(where + "column \"" + shownBytes(name) + "\" is named twice (columns " +
                                    std::to_string(earlier->second + 1) + " and " + number + ")");
            continue;
        }
        const auto column = columnOf(name);
        if (!column) {
            file.problems.push_back(where + "unknown column \"" + shownBytes(name) + "\"; the columns are " +
                                    allowedColumns());
            continue;
        }
        file.columns.push_back(*column);
    }
    if (!seen.count("mac")) file.problems.push_back(where + "the header has no \"mac\" column");
    if (!file.problems.empty()) return file;
    file.rows.assign(csv.records.begin() + 1, csv.records.end());
    if (file.rows.empty()) file.problems.push_back("nothing to apply: the file has a header and no terminal");
    return file;
}

std::variant<PlannedChange, std::string> planChange(const protocol::MacAddress& mac, const SettingsGiven& given,
                                                    const session::Inventory& inventory) {
    const session::Pick pick = session::pickTerminal(inventory, mac);
    if (pick.kind == session::PickKind::AnsweredDifferently) {
        const auto& device = pick.terminal->device;
        std::vector<discovery::AnswerSource> answers{device.source};
        answers.insert(answers.end(), device.differingAnswers.begin(), device.differingAnswers.end());
        return macWords(mac) + " answered with conflicting settings (" + answersWords(answers) +
               "): which host would take the change is unknown";
    }
    const protocol::DeviceRecord* current = pick.terminal ? &pick.terminal->record() : nullptr;
    const auto settings = settingsForChange(mac, current, given);
    if (!settings) return macWords(mac) + " did not answer; give all six settings to change it anyway";
    if (const auto refused = config::checkSettings(*settings)) {
        return std::string(config::settingName(refused->setting)) + " " + refused->why;
    }
    if (const auto dropped = settingsAShortRequestDrops(current, *settings)) {
        return "gateway 0.0.0.0 sends only the address and mask, so " + *dropped + " cannot change with it";
    }
    return PlannedChange{0, *settings, current ? std::optional(*current) : std::nullopt};
}

BatchPlan planBatch(const BatchFile& file, const session::Inventory& inventory) {
    BatchPlan plan;
    std::set<protocol::MacAddress> listed;
    for (const CsvRecord& row : file.rows) {
        if (auto change = planRow(file, row, inventory, listed, plan.problems))
            plan.changes.push_back(std::move(*change));
    }
    checkAddressClashes(plan, inventory);
    return plan;
}

} // namespace ombrix::cli
