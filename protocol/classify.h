#pragma once
// Recognition of a datagram that reaches the PC: an acknowledgement, device records, or noise.
#include "protocol/bytes.h"

namespace ombrix::protocol {

enum class DatagramKind { AckSuccess, AckFailure, Records, Ignored };

inline constexpr std::uint8_t AckSuccessCode = 0x03;
inline constexpr std::uint8_t AckFailureCode = 0xFE;

struct ClassifiedDatagram {
    DatagramKind kind = DatagramKind::Ignored;
    ByteView records; // 0, 512 or 1024 bytes of back-to-back records when kind is Records
};

ClassifiedDatagram classifyDatagram(ByteView datagram);

// The terminal's side, for the simulator.
Bytes buildConfigAck(std::uint8_t code);

} // namespace ombrix::protocol
