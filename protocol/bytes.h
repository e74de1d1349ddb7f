#pragma once
// Datagrams are counted byte strings: zero bytes may stand anywhere in them.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ombrix::protocol {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;
using Ipv4 = std::array<std::uint8_t, 4>;
using MacAddress = std::array<std::uint8_t, 6>;

// The terminals' UDP port; every request goes there, answers come back to the sending port.
inline constexpr std::uint16_t DevicePort = 5051;
inline constexpr std::string_view Signature = "ZEKRO TECH INC.";

inline constexpr std::size_t RequestHeaderSize = 20;
inline constexpr std::size_t FullConfigRequestSize = 108;
inline constexpr std::size_t ShortConfigRequestSize = 34;
inline constexpr std::size_t RecordSize = 512;
inline constexpr std::size_t MaxDatagramTaken = 1024;
inline constexpr std::size_t SoftwareIpFieldSize = 64;

inline ByteView asBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

} // namespace ombrix::protocol
