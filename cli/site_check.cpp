/*
 * Matches the terminals of a search against a site's expected entries by MAC, and tells which
 * marks changed since the previous search. checkSite produces the checks, siteMarkWords puts each
 * into words, and SiteMarks::changed compares those words with the ones it kept from the last
 * call. The checks point into the expected entries, so that vector must outlive them unchanged.
 */
#include "cli/site_check.h"

#include <map>

namespace ombrix::cli {

using namespace ombrix::lists;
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

std::vector<SiteCheck> checkSite(const std::vector<BatchEntry>& expected, const session::Inventory& inventory) {
    std::map<protocol::MacAddress, const BatchEntry*> expectedOfMac;
    // emplace keeps the first entry when a MAC is listed twice.
    for (const BatchEntry& entry : expected) expectedOfMac.emplace(entry.mac, &entry);
    std::vector<SiteCheck> checks;
    for (const session::Terminal& terminal : inventory.terminals) {
        const auto found = expectedOfMac.find(terminal.record().mac);
        if (found == expectedOfMac.end()) {
            checks.push_back({terminal.record().mac, SiteMark::New, {}, nullptr});
            continue;
        }
        auto differing = differingSettings(found->second->given, terminal.record());
        const SiteMark mark = differing.empty() ? SiteMark::Ok : SiteMark::Different;
        checks.push_back({terminal.record().mac, mark, std::move(differing), found->second});
        // What is left in the map after this loop did not answer.
        expectedOfMac.erase(found);
    }
    // Walks the entries instead of the map, so missing terminals come in the order of the file and
    // not of their MACs.
    for (const BatchEntry& entry : expected) {
        if (expectedOfMac.count(entry.mac)) checks.push_back({entry.mac, SiteMark::Missing, {}, &entry});
    }
    return checks;
}

const char* siteMarkName(SiteMark mark) {
    switch (mark) {
    case SiteMark::Ok: return "ok";
    case SiteMark::Missing: return "missing";
    case SiteMark::New: return "new";
    case SiteMark::Different: return "different";
    }
    return "";
}

std::vector<SiteCheck> SiteMarks::changed(const std::vector<SiteCheck>& checks) {
    std::map<protocol::MacAddress, std::string> now;
    std::vector<SiteCheck> changes;
    // The totals describe the latest checks alone, so they start from zero on each call.
    m_missing = m_different = 0;
    for (const SiteCheck& check : checks) {
        m_missing += check.mark == SiteMark::Missing;
        m_different += check.mark == SiteMark::Different;
        const std::string words = siteMarkWords(check);
        const auto before = m_marks.find(check.mac);
        // A MAC without an earlier mark is told unless it is ok; a known one is told when its
        // words differ. For marks missing, missing, ok, the first and third are told. Since the
        // words name the settings, going from "different: ip" to "different: ip, mask" counts too.
        const bool told = before == m_marks.end() ? check.mark != SiteMark::Ok : before->second != words;
        if (told) changes.push_back(check);
        now.emplace(check.mac, words);
    }
    // Replacing the whole map forgets MACs absent from these checks: an unexpected terminal that
    // vanishes and later returns is told as new again.
    m_marks = std::move(now);
    return changes;
}

std::string siteMarkWords(const SiteCheck& check) {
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

} // namespace ombrix::cli
