#pragma once
// How addresses and MACs are written (the device table's forms) and read back, in one place for
// every front and file.
#include "protocol/bytes.h"

#include <optional>
#include <string_view>

namespace ombrix::discovery {

// Four unsigned decimal numbers without leading zeros, joined by ".".
std::string addressText(const protocol::Ipv4& address);
// Six two-digit upper-case hexadecimal bytes joined by single spaces: "00 0E C6 A1 02 FF".
std::string macText(const protocol::MacAddress& mac);

// Four decimal numbers joined by dots, each one to five digits (leading zeros allowed: "010" is
// ten, never eight); no sign, blank or other character. `above255` names the first number that is
// four decimal numbers' worth of text but too large for an octet.
struct AddressReading {
    std::optional<protocol::Ipv4> address;
    std::optional<unsigned> above255;
};
AddressReading readAddress(std::string_view text);

// MAC addresses as people write them: "00:0e:c6:a1:02:ff", "00-0E-C6-A1-02-FF", "000ec6a102ff"
// or the table's own "00 0E C6 A1 02 FF"; nullopt for anything else.
std::optional<protocol::MacAddress> parseMac(std::string_view text);

} // namespace ombrix::discovery
