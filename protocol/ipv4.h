#pragma once
// An IPv4 address as a value: its one text reader (decimal dotted quad), its text, its number,
// masks from prefixes and the subnet arithmetic. Every layer above reads and writes addresses
// here and nowhere else.
#include "protocol/bytes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ombrix::protocol {

// The address of an adapter without one, and the binding that listens on every local address.
inline constexpr Ipv4 AnyAddress{0, 0, 0, 0};

// The address as one 32-bit number, first octet highest, and back.
constexpr std::uint32_t numberOf(const Ipv4& address) {
    return std::uint32_t{address[0]} << 24 | std::uint32_t{address[1]} << 16 | std::uint32_t{address[2]} << 8 |
           address[3];
}
constexpr Ipv4 ipv4Of(std::uint32_t number) {
    return {static_cast<std::uint8_t>(number >> 24), static_cast<std::uint8_t>(number >> 16),
            static_cast<std::uint8_t>(number >> 8), static_cast<std::uint8_t>(number)};
}

// Four unsigned decimal numbers without leading zeros, joined by ".".
std::string ipv4Text(const Ipv4& address);

// Four decimal numbers joined by dots, each one to five digits (leading zeros allowed: "010" is
// ten, never eight); no sign, blank or other character. `above255` names the first number that is
// four decimal numbers' worth of text but too large for an octet.
struct Ipv4Reading {
    std::optional<Ipv4> address;
    std::optional<unsigned> above255;
};
Ipv4Reading readIpv4(std::string_view text);
inline std::optional<Ipv4> parseIpv4(std::string_view text) { return readIpv4(text).address; }

// The mask of a prefix of `bits` (0 to 32) leading ones.
constexpr Ipv4 prefixMask(unsigned bits) {
    return ipv4Of(bits == 0 ? 0 : bits >= 32 ? 0xFFFFFFFFu : 0xFFFFFFFFu << (32 - bits));
}
// The prefix length of a mask of leading ones only; nullopt for any other mask.
std::optional<unsigned> prefixLength(const Ipv4& mask);

// The address's part outside the mask, and the highest such part (the subnet's broadcast host).
constexpr std::uint32_t hostPart(const Ipv4& address, const Ipv4& mask) { return numberOf(address) & ~numberOf(mask); }
constexpr std::uint32_t lastHostPart(const Ipv4& mask) { return ~numberOf(mask); }

// Whether two addresses lie in one subnet of the mask.
constexpr bool inOneSubnet(const Ipv4& a, const Ipv4& b, const Ipv4& mask) {
    return (numberOf(a) & numberOf(mask)) == (numberOf(b) & numberOf(mask));
}

} // namespace ombrix::protocol
