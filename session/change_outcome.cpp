/*
 * Judges results by comparing values, without sending or searching itself. Looking a terminal up
 * by its MAC comes first: both the verification and the web page question start from pickTerminal
 * and stop when the terminal is missing or its answers conflict. Picks and web pages hold pointers
 * rather than copies, so the inventory must outlive them.
 */
#include "session/change_outcome.h"

#include "config/selection.h"
#include "protocol/requests.h"

namespace ombrix::session {

Pick pickTerminal(const Inventory& inventory, const protocol::MacAddress& mac) {
    const Terminal* terminal = inventory.find(mac);
    if (!terminal) return {PickKind::NotListed, nullptr};
    if (terminal->has(FindingKind::AnsweredDifferently)) return {PickKind::AnsweredDifferently, terminal};
    return {PickKind::Listed, terminal};
}

// The tests run from the earliest point a request can stop to the latest, so a refusal wins over
// an empty list of addresses. One acknowledgement other than success among those kept makes the
// whole change Failed.
ChangeResult ChangeOutcome::result() const {
    if (sent.refused) return ChangeResult::Refused;
    if (sent.sentFrom.empty()) return ChangeResult::NotSent;
    if (acknowledgements.empty() && unshownAcknowledgements == 0) return ChangeResult::NoAcknowledgement;
    for (const auto& ack : acknowledgements) {
        if (ack.kind != discovery::AckKind::Success) return ChangeResult::Failed;
    }
    return ChangeResult::Acknowledged;
}

std::vector<config::Setting> unverifiedSettings(const protocol::DeviceRecord& reported,
                                                const protocol::ConfigSettings& sent) {
    // The report is brought into the form of a request first, so both sides are read through the
    // same table of settings.
    const protocol::ConfigSettings now = protocol::settingsReported(reported);
    const bool shortRequest = config::isShortRequest(sent);
    std::vector<config::Setting> differing;
    for (const auto& row : config::SettingRows) {
        if (shortRequest && !row.inShortRequest) continue; // not carried: nothing to verify
        if (config::valueIn(row.setting, now) != config::valueIn(row.setting, sent)) differing.push_back(row.setting);
    }
    return differing;
}

Verification verifyChange(const std::optional<Inventory>& after, const protocol::ConfigSettings& sent) {
    if (!after) return {VerificationKind::SearchFailed};
    const Pick pick = pickTerminal(*after, sent.mac);
    if (pick.kind == PickKind::NotListed) return {VerificationKind::NotListed};
    if (pick.kind == PickKind::AnsweredDifferently) return {VerificationKind::AnsweredDifferently};
    const auto differing = unverifiedSettings(pick.terminal->record(), sent);
    // A default Verification has the kind Verified, so empty braces mean success.
    if (differing.empty()) return {};
    return {VerificationKind::Differs, pick.terminal->record(), differing.front()};
}

WebPage webPageOf(const Inventory& inventory, const protocol::MacAddress& mac) {
    const Pick pick = pickTerminal(inventory, mac);
    if (pick.kind == PickKind::NotListed) return {WebPageKind::NotListed};
    if (pick.kind == PickKind::AnsweredDifferently) return {WebPageKind::AnsweredDifferently};
    WebPage page{WebPageKind::Open, pick.terminal};
    // The terminal stays set here, so a front can still name it when it reports port 0.
    if (pick.terminal->record().webPort == 0) page.kind = WebPageKind::NoWebPage;
    for (const auto& finding : pick.terminal->findings) {
        if (finding.kind == FindingKind::ForeignSubnet) page.foreignSubnet = &finding;
    }
    return page;
}

} // namespace ombrix::session
