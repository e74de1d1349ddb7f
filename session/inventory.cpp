/*
 * Builds an Inventory from the devices a search listed. makeInventory first folds a repeat's
 * devices into the first search's list by MAC, wraps the result into terminals, and then has
 * addFindings compare the whole list with itself and with the PC's subnets. The finding for lost
 * answers comes last, since it concerns the search and not a single terminal. Nothing here
 * searches or keeps state between calls; the result depends on the arguments alone.
 */
#include "session/inventory.h"

#include "discovery/target_check.h"

#include <map>

namespace ombrix::session {
namespace {

using discovery::ListedDevice;

// Keeps the first search's order and matches the repeat by MAC. With A and B listed first and B
// and C on the repeat, the result is A, B, C, and B gains the repeat's source either as a further
// address it answered through or as a differing answer.
std::vector<ListedDevice> merged(const std::vector<ListedDevice>& first, const std::vector<ListedDevice>* repeat) {
    std::vector<ListedDevice> all = first;
    if (!repeat) return all;
    // Positions, not pointers: push_back below may move the elements of `all`.
    std::map<protocol::MacAddress, std::size_t> indexOfMac;
    for (std::size_t i = 0; i < all.size(); ++i) indexOfMac.emplace(all[i].record.mac, i);
    for (const ListedDevice& again : *repeat) {
        const auto found = indexOfMac.find(again.record.mac);
        if (found == indexOfMac.end()) {
            indexOfMac.emplace(again.record.mac, all.size());
            all.push_back(again);
            continue;
        }
        ListedDevice& listed = all[found->second];
        if (!discovery::sameSettings(listed.record, again.record)) {
            // The first search's settings stay in the row; of the repeat's answer just the source
            // is kept, which is enough to mark the MAC as answering differently.
            listed.differingAnswers.push_back(again.source);
        } else {
            listed.alsoAnsweredThrough(again.source.localAddress);
            for (const auto& local : again.alsoFrom) listed.alsoAnsweredThrough(local);
        }
        // Conflicts seen within the repeat itself count too, even where its main record agrees
        // with the first search.
        for (const auto& source : again.differingAnswers) listed.differingAnswers.push_back(source);
    }
    return all;
}

void addFindings(std::vector<Terminal>& terminals, const std::vector<platform::Adapter>& adapters) {
    // Filled for the whole list before any terminal is judged, so that the first of two sharing an
    // address learns of the second.
    std::map<protocol::Ipv4, std::vector<protocol::MacAddress>> macsOfIp;
    for (const Terminal& t : terminals) macsOfIp[t.record().ipAddress].push_back(t.record().mac);
    for (Terminal& t : terminals) {
        Finding shared{FindingKind::SharedIp, {}, {}, 0, std::nullopt};
        const auto& sharing = macsOfIp[t.record().ipAddress];
        // The list holds the terminal itself, so it has at least one entry and the subtraction
        // cannot wrap. Five terminals on one address give each a count of 4 and 3 named MACs.
        shared.sharedCount = sharing.size() - 1;
        for (const auto& mac : sharing) {
            if (mac != t.record().mac && shared.sharedWith.size() < SharedMacsNamed) shared.sharedWith.push_back(mac);
        }
        if (shared.sharedCount > 0) t.findings.push_back(std::move(shared));
        if (!inAnySubnet(t.record().ipAddress, adapters)) {
            t.findings.push_back({FindingKind::ForeignSubnet, {}, {}, 0, std::nullopt});
        }
        if (t.device.answeredDifferently()) {
            Finding differing{FindingKind::AnsweredDifferently, {}, {t.device.source}, 0, std::nullopt};
            for (const auto& source : t.device.differingAnswers) differing.answers.push_back(source);
            t.findings.push_back(std::move(differing));
        }
    }
}

} // namespace

bool Terminal::has(FindingKind kind) const {
    for (const Finding& finding : findings) {
        if (finding.kind == kind) return true;
    }
    return false;
}

const Terminal* Inventory::find(const protocol::MacAddress& mac) const {
    for (const Terminal& terminal : terminals) {
        if (terminal.record().mac == mac) return &terminal;
    }
    return nullptr;
}

std::optional<protocol::Ipv4> subnetMaskFor(const protocol::Ipv4& address,
                                            const std::vector<platform::Adapter>& adapters) {
    for (const auto& adapter : adapters) {
        for (const auto& local : adapter.addresses) {
            if (local.address == protocol::AnyAddress) continue;
            if (protocol::inOneSubnet(address, local.address, local.mask)) return local.mask;
        }
    }
    return std::nullopt;
}

bool inAnySubnet(const protocol::Ipv4& address, const std::vector<platform::Adapter>& adapters) {
    return subnetMaskFor(address, adapters).has_value();
}

Inventory makeInventory(const std::vector<ListedDevice>& devices, const std::vector<ListedDevice>* repeat,
                        const std::vector<platform::Adapter>& adapters, std::uint64_t lost,
                        std::optional<std::uint64_t> lostOnRepeat) {
    Inventory inventory;
    inventory.lost = lost;
    inventory.lostOnRepeat = lostOnRepeat;
    for (const ListedDevice& device : merged(devices, repeat)) inventory.terminals.push_back({device, {}});
    addFindings(inventory.terminals, adapters);
    if (lost > 0) {
        for (Terminal& t : inventory.terminals) {
            // Put on all rows, as nobody can tell whose answer was dropped. With no rows at all
            // the loss still shows in inventory.lost.
            t.findings.push_back({FindingKind::AnswersLost, {}, {}, lost, lostOnRepeat});
        }
    }
    return inventory;
}

} // namespace ombrix::session
