/*
 * Joins a site's expected entries and one search's terminals by MAC and gives each a mark.
 * siteDiffers reduces the marks to one answer. SiteMarks::changed compares them with those of its
 * previous call, passes on the differences and then replaces what it remembered.
 */
#include "session/site_check.h"

#include <algorithm>

namespace ombrix::session {
namespace {

using config::Setting;

std::vector<Setting> differingSettings(const SettingsGiven& want, const protocol::DeviceRecord& is) {
    const protocol::ConfigSettings reported = protocol::settingsReported(is);
    std::vector<Setting> differing;
    for (const auto& row : config::SettingRows) {
        const auto& expected = want[row.setting];
        if (expected && *expected != config::valueIn(row.setting, reported)) differing.push_back(row.setting);
    }
    return differing;
}

} // namespace

std::vector<SiteCheck> checkSite(const std::vector<BatchEntry>& expected, const Inventory& inventory) {
    std::map<protocol::MacAddress, const BatchEntry*> expectedOfMac;
    // A MAC expected twice keeps its first entry, as emplace does not overwrite. The checks hand
    // these pointers out, so the caller's vector must outlive them unchanged.
    for (const BatchEntry& entry : expected) expectedOfMac.emplace(entry.mac, &entry);
    std::vector<SiteCheck> checks;
    for (const Terminal& terminal : inventory.terminals) {
        const auto found = expectedOfMac.find(terminal.record().mac);
        if (found == expectedOfMac.end()) {
            checks.push_back({terminal.record().mac, SiteMark::New, {}, nullptr});
            continue;
        }
        auto differing = differingSettings(found->second->given, terminal.record());
        const SiteMark mark = differing.empty() ? SiteMark::Ok : SiteMark::Different;
        checks.push_back({terminal.record().mac, mark, std::move(differing), found->second});
        // What stays in the map after this loop did not answer. A second listed terminal with the
        // same MAC would find no entry and be marked New.
        expectedOfMac.erase(found);
    }
    for (const BatchEntry& entry : expected) {
        if (expectedOfMac.count(entry.mac)) checks.push_back({entry.mac, SiteMark::Missing, {}, &entry});
    }
    return checks;
}

bool siteDiffers(const std::vector<SiteCheck>& checks) {
    return std::any_of(checks.begin(), checks.end(), [](const SiteCheck& check) {
        return check.mark == SiteMark::Missing || check.mark == SiteMark::Different;
    });
}

std::vector<SiteCheck> SiteMarks::changed(const std::vector<SiteCheck>& checks) {
    std::map<protocol::MacAddress, Told> now;
    std::vector<SiteCheck> changes;
    m_missing = m_different = 0;
    for (const SiteCheck& check : checks) {
        m_missing += check.mark == SiteMark::Missing;
        m_different += check.mark == SiteMark::Different;
        const Told told{check.mark, check.differing};
        const auto before = m_marks.find(check.mac);
        // A MAC not remembered counts as Ok: first seen Missing it is reported, first seen Ok it
        // is not. Different in one setting, then in two, is reported again.
        if (before == m_marks.end() ? check.mark != SiteMark::Ok : !(before->second == told)) changes.push_back(check);
        now.emplace(check.mac, told);
    }
    m_marks = std::move(now);
    return changes;
}

} // namespace ombrix::session
