/*
 * Builds the search and configuration datagrams and reads a configuration request back. Both kinds
 * start as a zero-filled buffer with the signature and a code byte, and the reader checks that
 * header before it looks at the size. settingsCarried predicts what is left of the settings after
 * building and parsing, so a change to the layout or to the text handling must be made there as
 * well.
 */
#include "protocol/requests.h"

#include "protocol/byte_order.h"

namespace ombrix::protocol {
namespace {

// MAC, address and mask fill bytes 20 to 33, so the 34-byte short request is simply the front of
// the full one.
constexpr std::size_t CodeOffset = 16;
constexpr std::size_t MacOffset = 20;
constexpr std::size_t IpOffset = 26;
constexpr std::size_t MaskOffset = 30;
constexpr std::size_t GatewayOffset = 34;
constexpr std::size_t SoftwarePortOffset = 38;
constexpr std::size_t SoftwareIpOffset = 40;
constexpr std::size_t TerminalIdOffset = 104;

Bytes requestHeader(RequestCode code, std::size_t size) {
    Bytes datagram(size, 0);
    // The signature is 15 bytes long, so byte 15 stays zero between it and the code.
    detail::putText(datagram.data(), Signature.size(), Signature);
    datagram[CodeOffset] = static_cast<std::uint8_t>(code);
    return datagram;
}

} // namespace

Bytes buildSearchRequest() { return requestHeader(RequestCode::Search, RequestHeaderSize); }

Bytes buildConfigRequest(const ConfigSettings& settings, bool shortRequest) {
    Bytes datagram = requestHeader(RequestCode::Config, FullConfigRequestSize);
    std::uint8_t* at = datagram.data();
    detail::putArray(at + MacOffset, settings.mac);
    detail::putArray(at + IpOffset, settings.ipAddress);
    detail::putArray(at + MaskOffset, settings.subnetMask);
    detail::putArray(at + GatewayOffset, settings.gateway);
    detail::putU16(at + SoftwarePortOffset, settings.softwarePort);
    detail::putText(at + SoftwareIpOffset, SoftwareIpFieldSize, settings.softwareIp);
    detail::putU16(at + TerminalIdOffset, settings.terminalId);
    if (shortRequest) {
        // Cut only after every field is written: the offsets run up to byte 105, far past the end
        // of a 34-byte buffer.
        datagram.resize(ShortConfigRequestSize);
    }
    return datagram;
}

ConfigSettings settingsCarried(const ConfigSettings& settings, bool shortRequest) {
    ConfigSettings carried = settings;
    if (shortRequest) {
        // These are the defaults parseConfigRequest leaves for a short request, so both sides
        // compare equal.
        carried.gateway = {};
        carried.softwarePort = 0;
        carried.softwareIp.clear();
        carried.terminalId = 0;
        return carried;
    }
    // Width first, then the first zero byte, as putText and getText do: a 70-byte text is carried
    // as its first 64. Without a zero byte find gives npos, and substr keeps the whole text.
    carried.softwareIp = carried.softwareIp.substr(0, SoftwareIpFieldSize);
    carried.softwareIp = carried.softwareIp.substr(0, carried.softwareIp.find('\0'));
    return carried;
}

std::optional<RequestCode> requestCodeOf(ByteView datagram) {
    if (datagram.size() < RequestHeaderSize || !std::equal(Signature.begin(), Signature.end(), datagram.begin())) {
        return std::nullopt;
    }
    // The cast accepts any byte, so the result may be a value that RequestCode does not name.
    return static_cast<RequestCode>(datagram[CodeOffset]);
}

std::optional<ReceivedConfigRequest> parseConfigRequest(ByteView datagram) {
    // nullopt is unequal to Config too, so a datagram without the header is refused here along
    // with a search request.
    if (requestCodeOf(datagram) != RequestCode::Config) {
        return std::nullopt;
    }
    const bool isShort = datagram.size() == ShortConfigRequestSize;
    if (!isShort && datagram.size() != FullConfigRequestSize) {
        return std::nullopt;
    }
    const std::uint8_t* at = datagram.data();
    ReceivedConfigRequest request;
    request.shortRequest = isShort;
    request.settings.mac = detail::getArray<6>(at + MacOffset);
    request.settings.ipAddress = detail::getArray<4>(at + IpOffset);
    request.settings.subnetMask = detail::getArray<4>(at + MaskOffset);
    if (!isShort) {
        request.settings.gateway = detail::getArray<4>(at + GatewayOffset);
        request.settings.softwarePort = detail::getU16(at + SoftwarePortOffset);
        request.settings.softwareIp = detail::getText(at + SoftwareIpOffset, SoftwareIpFieldSize);
        request.settings.terminalId = detail::getU16(at + TerminalIdOffset);
    }
    return request;
}

} // namespace ombrix::protocol
