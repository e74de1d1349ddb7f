/*
 * Builds the command line's rows from a finished search and attaches warnings to them.
 * terminalRows makes two passes: the first copies the table and collects the MACs of each IP
 * address, the second writes the warnings, since a shared address is known only once every row has
 * been seen. Differing answers come from the raw replies, because the table shows one row per MAC.
 */
#include "cli/terminal_rows.h"

#include "discovery/cell_text.h"
#include "discovery/target_check.h"

#include <map>
#include <set>

namespace ombrix::cli {
namespace {

using discovery::DeviceTable;

std::optional<protocol::Ipv4> parseAddress(const std::string& text) { return discovery::checkTarget(text); }

bool inSubnet(const protocol::Ipv4& address, const protocol::Ipv4& local, const protocol::Ipv4& mask) {
    for (std::size_t i = 0; i < 4; ++i) {
        if ((address[i] & mask[i]) != (local[i] & mask[i])) return false;
    }
    return true;
}

bool inAnySubnet(const std::string& ip, const std::vector<platform::Adapter>& adapters) {
    const auto address = parseAddress(ip);
    // An address that does not parse counts as outside every subnet, so its row gets the warning.
    if (!address) return false;
    for (const auto& adapter : adapters) {
        for (const auto& local : adapter.addresses) {
            const auto at = parseAddress(local.address);
            const auto mask = parseAddress(local.mask);
            // An adapter entry takes part only when both its address and mask parse and it is not
            // the NoAddress placeholder.
            if (at && mask && local.address != platform::NoAddress && inSubnet(*address, *at, *mask)) return true;
        }
    }
    return false;
}

// The settings a record reports, for comparing two answers of one MAC.
auto settingsOf(const protocol::DeviceRecord& r) {
    // std::tie holds references into the record, so the tuple must not outlive it.
    return std::tie(r.modelName, r.ipAddress, r.subnetMask, r.gateway, r.webPort, r.softwarePort, r.softwareIp,
                    r.terminalId);
}

// The MACs (table form) that answered the search more than once with different settings; each
// record is decoded once.
std::set<std::string> macsWithDifferingAnswers(const discovery::ReplyBuffer& replies) {
    std::map<std::string, protocol::DeviceRecord> firstAnswer;
    std::set<std::string> differing;
    for (std::size_t k = 0; k < replies.recordCount(); ++k) {
        const auto answer = protocol::decodeDeviceRecord(replies.record(k));
        const std::string mac = discovery::macText(answer.mac);
        const auto first = firstAnswer.find(mac);
        if (first == firstAnswer.end()) {
            // Later answers are compared with the first, not with the one before: for answers A,
            // B, A the second marks the MAC, and the third does not clear it.
            firstAnswer.emplace(mac, answer);
        } else if (settingsOf(first->second) != settingsOf(answer)) {
            differing.insert(mac);
        }
    }
    return differing;
}

// The values are placed by position, so their order must follow the members of TerminalRow. The
// two empty braces are seenFrom and warnings, which terminalRows fills later.
TerminalRow rowOf(const DeviceTable& table, int row) {
    auto cell = [&](int column) { return table.cell(column, row); };
    return {cell(discovery::TerminalIdColumn),
            cell(discovery::ModelNameColumn),
            cell(discovery::IpAddressColumn),
            cell(discovery::SubnetMaskColumn),
            cell(discovery::GatewayColumn),
            cell(discovery::MacAddressColumn),
            cell(discovery::SoftwareIpColumn),
            cell(discovery::SoftwarePortColumn),
            cell(discovery::WebPortColumn),
            {},
            {}};
}

} // namespace

std::vector<TerminalRow> terminalRows(const discovery::DeviceSearch& search,
                                      const std::vector<platform::Adapter>& adapters) {
    const DeviceTable& table = search.table();
    std::vector<TerminalRow> rows;
    std::map<std::string, std::vector<std::string>> macsOfIp;
    const std::set<std::string> differing = macsWithDifferingAnswers(search.replies());
    // Table rows count from 1, so the last one is deviceCount itself.
    for (int row = 1; row <= table.deviceCount(); ++row) {
        rows.push_back(rowOf(table, row));
        rows.back().seenFrom = search.answeredAddress(search.recordOfRow(row));
        macsOfIp[rows.back().ip].push_back(rows.back().mac);
    }
    for (TerminalRow& r : rows) {
        // Each row names every other MAC on its address: three terminals sharing one address get
        // two such warnings each.
        for (const auto& other : macsOfIp[r.ip]) {
            if (other != r.mac) r.warnings.push_back("IP address " + r.ip + " is also used by " + other);
        }
        if (!inAnySubnet(r.ip, adapters)) {
            r.warnings.push_back(r.ip + " is in none of this PC's subnets: its web page cannot be reached until it "
                                        "or the PC moves");
        }
        if (differing.count(r.mac)) {
            r.warnings.push_back("answered twice with different settings; the first answer is shown");
        }
    }
    return rows;
}

// Compares the MAC as exact text. The pointer leads into `rows` and is valid only while that
// vector is neither changed nor destroyed.
const TerminalRow* findRow(const std::vector<TerminalRow>& rows, const std::string& mac) {
    for (const auto& row : rows) {
        if (row.mac == mac) return &row;
    }
    return nullptr;
}

} // namespace ombrix::cli
