/*
 * Turns typed results into the short texts that rows and the journal carry. The functions only
 * build strings from what they are given. Differences between a report and a request all go
 * through unverifiedText, which keeps one wording for them whether they were found before sending
 * or by the verification.
 */
#include "session/change_words.h"

#include "config/selection.h"
#include "protocol/ipv4.h"
#include "protocol/mac_address.h"

namespace ombrix::session {
// Breaks may be a line feed, a carriage return or the pair. "first\r\nsecond\r\n" becomes "first:
// second": the inner break turns into a colon and the one at the end vanishes.
std::string joinedLines(std::string_view text) {
    std::string joined;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') {
            joined += text[i];
            continue;
        }
        // Steps over the second half of a pair, which would otherwise count as another break and
        // give ": : ".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        if (i + 1 < text.size()) joined += ": ";
    }
    return joined;
}

std::string settingText(config::Setting setting, const protocol::ConfigSettings& settings) {
    return config::valueText(config::valueIn(setting, settings));
}

std::string unverifiedText(const protocol::DeviceRecord& reported, const protocol::ConfigSettings& wanted,
                           config::Setting setting, const char* how) {
    return std::string(config::settingName(setting)) + " is " +
           settingText(setting, protocol::settingsReported(reported)) + ", " + how + " " + settingText(setting, wanted);
}

// Compares every setting of the table, not only those a short request carries, since the plan was
// made on the whole report. Several differences are joined with "; ".
std::optional<std::string> changedSinceText(const protocol::DeviceRecord& reported,
                                            const protocol::ConfigSettings& plannedOn) {
    std::string differing;
    for (const auto& row : config::SettingRows) {
        if (config::valueIn(row.setting, protocol::settingsReported(reported)) ==
            config::valueIn(row.setting, plannedOn))
            continue;
        differing += (differing.empty() ? "" : "; ") + unverifiedText(reported, plannedOn, row.setting, "planned on");
    }
    if (differing.empty()) return std::nullopt;
    return "changed since the plan: " + differing;
}

std::string addressTakenText(protocol::Ipv4 address, const std::vector<protocol::MacAddress>& holders) {
    std::string text = protocol::ipv4Text(address) + " is now held by ";
    for (std::size_t i = 0; i < holders.size(); ++i) text += (i > 0 ? ", " : "") + protocol::macText(holders[i]);
    return text;
}

std::string outcomeText(const ChangeOutcome& outcome) {
    switch (outcome.result()) {
    case ChangeResult::Refused:
        // The refusal may be dereferenced because result() returns Refused only when it is set.
        return std::string("refused before sending: ") + config::settingName(outcome.sent.refused->setting) + " " +
               outcome.sent.refused->why;
    case ChangeResult::NotSent:
        // An empty list of addresses without an error means that there was none to send from.
        return "not sent: " + joinedLines(outcome.sent.error.value_or("no usable local address"));
    case ChangeResult::NoAcknowledgement: return "no acknowledgement";
    case ChangeResult::Failed: return "refused (" + std::string(discovery::AckFailureText) + ")";
    case ChangeResult::Acknowledged: return "acknowledged";
    }
    return "unknown";
}

std::string verificationText(const Verification& verification, const protocol::ConfigSettings& sent) {
    switch (verification.kind) {
    case VerificationKind::Verified: return "verified";
    case VerificationKind::SearchFailed: return "not verified: the verification search failed";
    case VerificationKind::NotListed: return "not verified: did not answer the verification search";
    case VerificationKind::AnsweredDifferently:
        return "not verified: answered the verification search with conflicting settings";
    case VerificationKind::Differs:
        // Needs `reported`, which verifyChange fills for this kind alone.
        return "not verified: " + unverifiedText(*verification.reported, sent, verification.setting);
    }
    // A kind outside the enum must never read as a success.
    return "not verified";
}

} // namespace ombrix::session
