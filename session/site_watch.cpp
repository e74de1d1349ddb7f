/*
 * Turns each search's inventory into events by comparing it with the terminals and shared
 * addresses remembered from the searches before. SiteWatch::update() first goes through the listed
 * terminals, then counts a miss for the remembered ones not listed, and last compares shared
 * addresses. It leaves the new state behind for the next call, so it has to run once for each
 * successful search, in order. WatchTally::searched() then adds those events to running totals.
 */
#include "session/site_watch.h"

#include "config/setting_table.h"
#include "discovery/device_table.h"

namespace ombrix::session {
namespace {

// The names come in a fixed order: model, the rows of the setting table, then web_port. Model and
// port are compared on the records themselves.
std::vector<std::string> changedSettings(const protocol::DeviceRecord& was, const protocol::DeviceRecord& is) {
    std::vector<std::string> names;
    auto note = [&](bool differs, const char* name) {
        if (differs) names.emplace_back(name);
    };
    note(was.modelName != is.modelName, "model");
    const auto before = protocol::settingsReported(was);
    const auto now = protocol::settingsReported(is);
    for (const auto& row : config::SettingRows) {
        note(config::valueIn(row.setting, before) != config::valueIn(row.setting, now), row.key);
    }
    note(was.webPort != is.webPort, "web_port");
    return names;
}

} // namespace

std::vector<WatchEvent> SiteWatch::update(const Inventory& inventory) {
    std::vector<WatchEvent> events;
    if (inventory.lost > 0) events.push_back({WatchEventKind::AnswersLost, {}, {}, {}, {}, {}, {}, inventory.lost});

    std::set<protocol::MacAddress> listed;
    std::map<protocol::Ipv4, std::vector<protocol::MacAddress>> macsOfIp;
    for (const Terminal& terminal : inventory.terminals) {
        const auto& record = terminal.record();
        listed.insert(record.mac);
        macsOfIp[record.ipAddress].push_back(record.mac);
        const auto known = m_known.find(record.mac);
        if (known == m_known.end()) {
            events.push_back({WatchEventKind::Appeared, record.mac, record, {}, {}, {}, {}, 0});
            m_known.emplace(record.mac, Known{record, 0});
            continue;
        }
        // An answer clears the count, so only misses in a row lead to Gone.
        known->second.missed = 0;
        if (!discovery::sameSettings(known->second.record, record)) {
            events.push_back({WatchEventKind::Changed,
                              record.mac,
                              record,
                              known->second.record,
                              changedSettings(known->second.record, record),
                              {},
                              {},
                              0});
            // Overwritten only after the event has copied the old record as `previous`.
            known->second.record = record;
        }
    }
    for (auto it = m_known.begin(); it != m_known.end();) {
        // For a listed terminal the test stops before the increment. With goneAfter 3, an unlisted
        // one reaches 1, then 2 and stays; the third miss reports Gone and forgets it, so a later
        // answer is Appeared again.
        if (listed.count(it->first) || ++it->second.missed < m_goneAfter) {
            ++it;
            continue;
        }
        events.push_back({WatchEventKind::Gone, it->first, it->second.record, {}, {}, {}, {}, 0});
        it = m_known.erase(it);
    }

    std::set<protocol::Ipv4> shared;
    for (const auto& [ip, macs] : macsOfIp) {
        if (macs.size() < 2) continue;
        shared.insert(ip);
        // An address shared last time too gives no event, even when a third terminal joins it.
        if (!m_sharedIps.count(ip)) events.push_back({WatchEventKind::SharedIpBegun, {}, {}, {}, {}, ip, macs, 0});
    }
    for (const auto& ip : m_sharedIps) {
        // Misses are not tolerated here: when one of two sharers skips a single search, the
        // sharing ends.
        if (!shared.count(ip)) events.push_back({WatchEventKind::SharedIpEnded, {}, {}, {}, {}, ip, {}, 0});
    }
    // Replaced last, because both loops compare with the previous search's set.
    m_sharedIps = std::move(shared);
    return events;
}

void WatchTally::searched(bool made, const std::vector<WatchEvent>& events) {
    ++searches;
    lastFailed = !made;
    failed += !made;
    for (const auto& event : events) {
        appeared += event.kind == WatchEventKind::Appeared;
        changed += event.kind == WatchEventKind::Changed;
        gone += event.kind == WatchEventKind::Gone;
    }
}

} // namespace ombrix::session
