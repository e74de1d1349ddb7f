#pragma once
// What `set` and `apply` share: the editor fields for a change (the terminal's current values
// where a setting is not given), the check the window makes, and the comparison that verifies a
// change after the terminal has restarted.
#include "cli/commands.h"
#include "cli/terminal_rows.h"
#include "config/editor_fields.h"

#include <optional>
#include <string>
#include <vector>

namespace ombrix::cli {

// The fields to send, or nullopt when a setting the terminal did not report is missing.
std::optional<config::EditorFields> fieldsForChange(const TerminalRow* current, const Settings& settings);

// Why the window would refuse the fields ("The format of IP Address field is illegal ", or a
// conversion error), or nullopt when they pass; `shortRequest` tells whether only the address
// and mask would be sent.
std::optional<std::string> refusal(const std::string& mac, const config::EditorFields& fields, bool& shortRequest);

// The IP address the change gives the terminal, dotted, as the table would show it.
std::string newAddress(const config::EditorFields& fields);

// What differs between the terminal's report and what was sent: "ip is 10.0.0.5, sent 10.0.0.7".
std::vector<std::string> differences(const TerminalRow& reported, const config::EditorFields& sent, bool shortRequest);

// A short request (gateway 0.0.0.0) carries only the address and mask: when it would leave a
// software setting that the fields change as it is, why the change cannot be made so.
std::optional<std::string> unsentChange(const TerminalRow* current, const config::EditorFields& fields,
                                        bool shortRequest);

// One line per setting: "ip  10.51.1.10 -> 10.51.1.77"; settings a short request does not carry
// are marked so.
std::vector<std::string> changeLines(const TerminalRow* current, const config::EditorFields& fields, bool shortRequest);

} // namespace ombrix::cli
