#include "cli/batch_plan.h"

#include "cli/mac_text.h"
#include "cli/settings_change.h"

#include <map>
#include <set>

namespace ombrix::cli {
namespace {

const std::set<std::string> KnownColumns = {"mac",           "ip",         "mask", "gateway", "software_ip",
                                            "software_port", "terminal_id"};

// One CSV line's fields; quotes may enclose a field and "" inside them is one quote.
std::optional<std::vector<std::string>> csvFields(const std::string& line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"' && fields.back().empty()) {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    if (quoted) return std::nullopt;
    return fields;
}

std::string withoutLineEnd(std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

Settings settingsOf(const std::map<std::string, std::string>& values) {
    Settings settings;
    auto take = [&](const char* column, std::optional<std::string>& into) {
        const auto found = values.find(column);
        if (found != values.end() && !found->second.empty()) into = found->second;
    };
    take("ip", settings.ip);
    take("mask", settings.mask);
    take("gateway", settings.gateway);
    take("software_ip", settings.softwareIp);
    take("software_port", settings.softwarePort);
    take("terminal_id", settings.terminalId);
    return settings;
}

void checkAddressClashes(BatchPlan& plan, const std::vector<TerminalRow>& scanned) {
    std::map<std::string, std::string> ipOfMac;
    for (const auto& row : scanned) ipOfMac[row.mac] = row.ip;
    for (const auto& change : plan.changes) ipOfMac[change.mac] = newAddress(change.fields);
    std::map<std::string, std::vector<std::string>> macsOfIp;
    for (const auto& [mac, ip] : ipOfMac) macsOfIp[ip].push_back(mac);
    for (const auto& change : plan.changes) {
        const auto& sharing = macsOfIp[newAddress(change.fields)];
        if (sharing.size() < 2) continue;
        std::string others;
        for (const auto& mac : sharing) {
            if (mac != change.mac) others += (others.empty() ? "" : ", ") + mac;
        }
        plan.problems.push_back("line " + std::to_string(change.line) + ": " + change.mac + " would share " +
                                newAddress(change.fields) + " with " + others);
    }
}

} // namespace

BatchPlan planBatch(std::istream& csv, const std::vector<TerminalRow>& scanned) {
    BatchPlan plan;
    std::string line;
    if (!std::getline(csv, line)) {
        plan.problems.push_back("line 1: the file is empty; it needs a header naming its columns");
        return plan;
    }
    const auto header = csvFields(withoutLineEnd(line));
    std::vector<std::string> columns = header ? *header : std::vector<std::string>{};
    for (const auto& column : columns) {
        if (!KnownColumns.count(column)) plan.problems.push_back("line 1: unknown column \"" + column + "\"");
    }
    if (std::find(columns.begin(), columns.end(), "mac") == columns.end()) {
        plan.problems.push_back("line 1: the header has no \"mac\" column");
    }
    if (!plan.problems.empty()) return plan;

    std::set<std::string> listed;
    for (int number = 2; std::getline(csv, line); ++number) {
        line = withoutLineEnd(line);
        if (line.empty()) continue;
        const std::string at = "line " + std::to_string(number) + ": ";
        const auto fields = csvFields(line);
        if (!fields || fields->size() != columns.size()) {
            plan.problems.push_back(at + "expected " + std::to_string(columns.size()) + " fields");
            continue;
        }
        std::map<std::string, std::string> values;
        for (std::size_t c = 0; c < columns.size(); ++c) values[columns[c]] = (*fields)[c];
        const auto mac = parseMac(values["mac"]);
        if (!mac) {
            plan.problems.push_back(at + "\"" + values["mac"] + "\" is not a MAC address");
            continue;
        }
        if (!listed.insert(*mac).second) {
            plan.problems.push_back(at + *mac + " is listed twice");
            continue;
        }
        PlannedChange change{number, *mac, findRow(scanned, *mac), {}, false};
        const auto changeFields = fieldsForChange(change.current, settingsOf(values));
        if (!changeFields) {
            plan.problems.push_back(at + *mac + " did not answer; give all six settings to change it anyway");
            continue;
        }
        change.fields = *changeFields;
        auto why = refusal(*mac, change.fields, change.shortRequest);
        if (!why) why = unsentChange(change.current, change.fields, change.shortRequest);
        if (why) {
            plan.problems.push_back(at + *why);
            continue;
        }
        plan.changes.push_back(std::move(change));
    }
    checkAddressClashes(plan, scanned);
    return plan;
}

} // namespace ombrix::cli
