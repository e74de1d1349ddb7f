#pragma once
// How the device table writes addresses and MACs.
#include "protocol/bytes.h"

namespace ombrix::discovery {

// Four unsigned decimal numbers without leading zeros, joined by ".".
std::string addressText(const protocol::Ipv4& address);
// Six two-digit upper-case hexadecimal bytes joined by single spaces: "00 0E C6 A1 02 FF".
std::string macText(const protocol::MacAddress& mac);

} // namespace ombrix::discovery
