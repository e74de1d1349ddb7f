#pragma once
// What became of a terminal picked by its MAC, a change sent, its verification and a web page
// asked for: values every front words.
#include "config/setting_table.h"
#include "config/settings_check.h"
#include "discovery/acknowledgement.h"
#include "session/inventory.h"

#include <optional>
#include <string>
#include <vector>

namespace ombrix::session {

enum class PickKind { Listed, NotListed, AnsweredDifferently };

struct Pick {
    PickKind kind = PickKind::NotListed;
    const Terminal* terminal = nullptr; // set unless NotListed
};

// A terminal to change: listed, with every answer of its MAC agreeing. One that answered with
// different settings is never picked: its row cannot say which host would take the request.
Pick pickTerminal(const Inventory& inventory, const protocol::MacAddress& mac);

enum class ChangeResult {
    Refused,           // checkSettings refused it: nothing was sent
    NotSent,           // an error before the request left any address
    Acknowledged,      // every acknowledgement said success
    Failed,            // a terminal answered failure
    NoAcknowledgement, // sent, and nothing answered within the waits
};

// What became of settings given by value: refused before sending, or sent from these addresses
// (all of them, unless `error` says why the round ended early).
struct SentSettings {
    std::optional<config::SettingProblem> refused;
    std::vector<std::string> sentFrom;
    std::optional<std::string> error;
};

struct ChangeOutcome {
    SentSettings sent;
    std::vector<discovery::Acknowledgement> acknowledgements; // in order of arrival
    std::size_t unshownAcknowledgements = 0;                  // past the action's share
    ChangeResult result() const;
};

// The settings a request carried that the terminal's report does not show (a short request
// carries the address and mask only).
std::vector<config::Setting> unverifiedSettings(const protocol::DeviceRecord& reported,
                                                const protocol::ConfigSettings& sent);

// What the search after the settle time shows of a change.
enum class VerificationKind {
    Verified,            // the terminal reports every setting the request carried
    SearchFailed,        // the verification search failed
    NotListed,           // the terminal did not answer it
    AnsweredDifferently, // its MAC answered with conflicting settings
    Differs,             // it reports `setting` otherwise than sent
};

struct Verification {
    VerificationKind kind = VerificationKind::Verified;
    std::optional<protocol::DeviceRecord> reported{}; // Differs: as the terminal reports it
    config::Setting setting = config::Setting::Ip;    // Differs: the first setting in the table's order
    bool verified() const { return kind == VerificationKind::Verified; }
};

Verification verifyChange(const std::optional<Inventory>& after, const protocol::ConfigSettings& sent);

// Whether a terminal's web page can be opened, and where.
enum class WebPageKind {
    Open,                // `record` has a web page; `foreignSubnet` when none of this PC's subnets holds it
    NotListed,           // the terminal did not answer
    AnsweredDifferently, // its MAC answered with conflicting settings: whose page is unknown
    NoWebPage,           // it reports web port 0
};

struct WebPage {
    WebPageKind kind = WebPageKind::NotListed;
    const Terminal* terminal = nullptr; // Open and NoWebPage
    const Finding* foreignSubnet = nullptr;
};

WebPage webPageOf(const Inventory& inventory, const protocol::MacAddress& mac);

} // namespace ombrix::session
