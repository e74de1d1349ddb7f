/*
 * Turns the editor's texts into typed settings, and those into the bytes of a request. The numbers
 * are read by protocol::fieldNumber and then cut to the width of their field, so ranges have to be
 * checked beforehand.
 */
#include "config/config_request.h"

#include "protocol/integer_text.h"
#include "protocol/requests.h"

namespace ombrix::config {
namespace {

template <std::size_t N>
std::array<std::uint8_t, N> lowBytes(const std::array<std::string, N>& texts) {
    std::array<std::uint8_t, N> bytes{};
    // Keeps the low eight bits: a value of 300 (0x12C) would become 44 (0x2C).
    for (std::size_t i = 0; i < N; ++i) bytes[i] = static_cast<std::uint8_t>(protocol::fieldNumber(texts[i]) & 0xFF);
    return bytes;
}

// MAC text "00 0E C6 A1 02 FF": the two characters of each byte, read as hexadecimal.
protocol::MacAddress macBytes(const std::string& selectedMac) {
    // Two digits and a blank take three characters, so byte k starts at 3 * k: in the text above,
    // "A1" is k = 3, at character 9.
    std::array<std::string, 6> pairs;
    for (std::size_t k = 0; k < 6; ++k) {
        const std::size_t at = 3 * k;
        // The test keeps substr from throwing on a MAC that is too short; the missing byte becomes
        // a bare "0x".
        pairs[k] = "0x" + (at < selectedMac.size() ? selectedMac.substr(at, 2) : std::string());
    }
    return lowBytes(pairs);
}

} // namespace

protocol::ConfigSettings settingsFromFields(const std::string& selectedMac, const EditorFields& fields) {
    protocol::ConfigSettings settings;
    settings.mac = macBytes(selectedMac);
    settings.ipAddress = lowBytes(fields.ip);
    settings.subnetMask = lowBytes(fields.mask);
    settings.gateway = lowBytes(fields.gateway);
    settings.softwarePort = static_cast<std::uint16_t>(protocol::fieldNumber(fields.softwarePort));
    settings.softwareIp = fields.softwareIp.substr(0, protocol::SoftwareIpFieldSize);
    settings.terminalId = static_cast<std::uint16_t>(protocol::fieldNumber(fields.terminalId));
    return settings;
}

protocol::Bytes buildRequestFromFields(const std::string& selectedMac, const EditorFields& fields, bool shortRequest) {
    return protocol::buildConfigRequest(settingsFromFields(selectedMac, fields), shortRequest);
}

} // namespace ombrix::config
