#pragma once
// What became of a change, in the words every front and the journal use: the outcome of a
// request, what the search after the settle time shows, and a setting the terminal reports
// otherwise. One home, so the window, the command line and the record say the same.
#include "session/change_outcome.h"

#include <optional>
#include <string>
#include <vector>

namespace ombrix::session {

// A setting's value in a record or a request, as the table writes it (text settings in UTF-8).
std::string settingText(config::Setting setting, const protocol::ConfigSettings& settings);

// "ip is 10.51.1.10, sent 10.51.1.77" for a setting the report does not show as `wanted` has it;
// `how` names what `wanted` is ("sent", "left").
std::string unverifiedText(const protocol::DeviceRecord& reported, const protocol::ConfigSettings& wanted,
                           config::Setting setting, const char* how = "sent");

// "acknowledged", "refused (Failure !)", "no acknowledgement", ...; never the empty text.
std::string outcomeText(const ChangeOutcome& outcome);

// A system's error text on one line: each line break (Windows ends its texts with one) as ": ".
std::string joinedLines(std::string_view text);

// What a terminal reports now against what a change was planned on: "changed since the plan:
// software_port is 6001, planned on 6000"; nullopt when it reports the same.
std::optional<std::string> changedSinceText(const protocol::DeviceRecord& reported,
                                            const protocol::ConfigSettings& plannedOn);
// "10.51.1.31 is now held by 02 00 00 00 01 01"
std::string addressTakenText(protocol::Ipv4 address, const std::vector<protocol::MacAddress>& holders);

// "verified", or "not verified: ..." with what the search after the settle time shows instead.
std::string verificationText(const Verification& verification, const protocol::ConfigSettings& sent);

} // namespace ombrix::session
