#pragma once
// Big-endian 16-bit fields and fixed-width copies shared by the request and record layouts.
#include "protocol/bytes.h"

#include <algorithm>
#include <cstring>

namespace ombrix::protocol::detail {

inline void putU16(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value >> 8);
    at[1] = static_cast<std::uint8_t>(value & 0xFF);
}

inline std::uint16_t getU16(const std::uint8_t* at) { return static_cast<std::uint16_t>((at[0] << 8) | at[1]); }

template <std::size_t N>
void putArray(std::uint8_t* at, const std::array<std::uint8_t, N>& value) {
    std::memcpy(at, value.data(), N);
}

template <std::size_t N>
std::array<std::uint8_t, N> getArray(const std::uint8_t* at) {
    std::array<std::uint8_t, N> value{};
    std::memcpy(value.data(), at, N);
    return value;
}

// Copies at most `width` bytes; a shorter text is followed by zeros, which the caller's buffer holds.
inline void putText(std::uint8_t* at, std::size_t width, std::string_view text) {
    std::memcpy(at, text.data(), std::min(width, text.size()));
}

// A text runs to its first zero byte, or to the end of its own field when it has none.
inline std::string getText(const std::uint8_t* at, std::size_t width) {
    const auto* end = std::find(at, at + width, std::uint8_t{0});
    return std::string(reinterpret_cast<const char*>(at), static_cast<std::size_t>(end - at));
}

} // namespace ombrix::protocol::detail
