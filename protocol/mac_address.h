#pragma once
// A terminal's MAC as a value: the one text every front and file writes, and the forms people
// write that are read back.
#include "protocol/bytes.h"

#include <optional>
#include <string>
#include <string_view>

namespace ombrix::protocol {

// Two-digit upper-case hexadecimal bytes joined by single spaces: "00 0E C6 A1 02 FF". The
// hardware address of any length (a neighbour entry's) is written the same way.
std::string hardwareAddressText(ByteView bytes);
inline std::string macText(const MacAddress& mac) { return hardwareAddressText(mac); }

// MAC addresses as people write them: "00:0e:c6:a1:02:ff", "00-0E-C6-A1-02-FF", "000ec6a102ff"
// or the table's own "00 0E C6 A1 02 FF"; nullopt for anything else.
std::optional<MacAddress> parseMac(std::string_view text);

} // namespace ombrix::protocol
