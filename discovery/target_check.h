#pragma once
// The target of a directed search: four parts of 0 to 255, by the text-to-integer conversion.
#include "protocol/bytes.h"

#include <optional>
#include <string_view>
#include <vector>

namespace ombrix::discovery {

// What Refresh shows when the target does not pass.
inline constexpr const char* TargetRejectedText = "IP Address input Fail!";

// The four values the text denotes, or nullopt when it is not an acceptable target.
// Leading zeros are decimal: "192.168.000.010" is 192.168.0.10.
std::optional<protocol::Ipv4> checkTarget(std::string_view text);

// A target written "x.y.z.0" is a sweep of its segment. The text decides, as it always has:
// "x.y.z.00" is the one host x.y.z.0.
bool isSweep(std::string_view text);
// The hosts a target names, in the order they are sent to: the address itself, or for a sweep
// x.y.z.1 to x.y.z.255. Empty when checkTarget refuses the text.
std::vector<protocol::Ipv4> targetHosts(std::string_view text);

// The key filter of the target field: digits, "." and backspace pass; any other character
// becomes the null character, which drops the key stroke.
char filterTargetKey(char key);

} // namespace ombrix::discovery
