/*
 * Maps a device record between its 512-byte block and DeviceRecord, with one table of offsets for
 * both directions, so a changed offset moves a field for reader and writer alike. Bytes outside
 * the listed fields are ignored when decoding and stay zero when encoding.
 */
#include "protocol/records.h"

#include "protocol/byte_order.h"

namespace ombrix::protocol {
namespace {

// Offsets count from the start of the record, and a field must end before the next begins: the
// model name takes bytes 52 to 83, the software address 110 to 173.
constexpr std::size_t ModelNameOffset = 52;
constexpr std::size_t ModelNameSize = 32;
constexpr std::size_t IpOffset = 84;
constexpr std::size_t MaskOffset = 88;
constexpr std::size_t GatewayOffset = 92;
constexpr std::size_t MacOffset = 96;
constexpr std::size_t WebPortOffset = 102;
constexpr std::size_t SoftwarePortOffset = 108;
constexpr std::size_t SoftwareIpOffset = 110;
constexpr std::size_t TerminalIdOffset = 174;

} // namespace

// The view's type fixes its length at 512 bytes, so the reads below, which end at byte 175, need
// no length check.
DeviceRecord decodeDeviceRecord(RecordView record) {
    const std::uint8_t* at = record.data();
    DeviceRecord decoded;
    decoded.modelName = detail::getText(at + ModelNameOffset, ModelNameSize);
    decoded.ipAddress = detail::getArray<4>(at + IpOffset);
    decoded.subnetMask = detail::getArray<4>(at + MaskOffset);
    decoded.gateway = detail::getArray<4>(at + GatewayOffset);
    decoded.mac = detail::getArray<6>(at + MacOffset);
    decoded.webPort = detail::getU16(at + WebPortOffset);
    decoded.softwarePort = detail::getU16(at + SoftwarePortOffset);
    decoded.softwareIp = detail::getText(at + SoftwareIpOffset, SoftwareIpFieldSize);
    decoded.terminalId = detail::getU16(at + TerminalIdOffset);
    return decoded;
}

Bytes encodeDeviceRecord(const DeviceRecord& record) {
    // The zero fill ends the texts, because putText writes no terminator. A name of 32 bytes or
    // more fills its field, and getText then stops at the field's width.
    Bytes block(RecordSize, 0);
    std::uint8_t* at = block.data();
    detail::putText(at + ModelNameOffset, ModelNameSize, record.modelName);
    detail::putArray(at + IpOffset, record.ipAddress);
    detail::putArray(at + MaskOffset, record.subnetMask);
    detail::putArray(at + GatewayOffset, record.gateway);
    detail::putArray(at + MacOffset, record.mac);
    detail::putU16(at + WebPortOffset, record.webPort);
    detail::putU16(at + SoftwarePortOffset, record.softwarePort);
    detail::putText(at + SoftwareIpOffset, SoftwareIpFieldSize, record.softwareIp);
    detail::putU16(at + TerminalIdOffset, record.terminalId);
    return block;
}

} // namespace ombrix::protocol
