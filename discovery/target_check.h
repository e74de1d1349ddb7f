#pragma once
// The target of a directed search: four parts of 0 to 255, by the text-to-integer conversion.
#include "protocol/bytes.h"

#include <optional>
#include <string_view>

namespace ombrix::discovery {

// What Refresh shows when the target does not pass.
inline constexpr const char* TargetRejectedText = "IP Address input Fail!";

// The four values the text denotes, or nullopt when it is not an acceptable target.
// Leading zeros are decimal: "192.168.000.010" is 192.168.0.10.
std::optional<protocol::Ipv4> checkTarget(std::string_view text);

// The key filter of the target field: digits, "." and backspace pass; any other character
// becomes the null character, which drops the key stroke.
char filterTargetKey(char key);

} // namespace ombrix::discovery
