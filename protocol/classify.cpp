/*
 * Tells acknowledgements from device records by the byte at offset 16 first and the length second,
 * and builds the acknowledgement that the first test recognises.
 */
#include "protocol/classify.h"

#include <algorithm>

namespace ombrix::protocol {
namespace {

constexpr std::size_t AckCodeOffset = 16;
constexpr std::size_t AckMinimumSize = AckCodeOffset + 1;

} // namespace

ClassifiedDatagram classifyDatagram(ByteView datagram) {
    const ByteView taken = datagram.first(std::min(datagram.size(), MaxDatagramTaken));
    // The code byte outranks the length: a 512-byte datagram with 0x03 at offset 16 is an
    // acknowledgement, not a record.
    if (taken.size() >= AckMinimumSize && taken[AckCodeOffset] == AckSuccessCode) {
        return {DatagramKind::AckSuccess, {}};
    }
    if (taken.size() >= AckMinimumSize && taken[AckCodeOffset] == AckFailureCode) {
        return {DatagramKind::AckFailure, {}};
    }
    // An empty datagram passes too, since 0 % 512 is 0, and yields Records with an empty view.
    if (taken.size() % RecordSize == 0) {
        return {DatagramKind::Records, taken};
    }
    return {DatagramKind::Ignored, {}};
}

Bytes buildConfigAck(std::uint8_t code) {
    Bytes ack(RequestHeaderSize, 0);
    std::copy(Signature.begin(), Signature.end(), ack.begin());
    ack[AckCodeOffset] = code;
    return ack;
}

} // namespace ombrix::protocol
