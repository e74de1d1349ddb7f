/*
 * Turns text into the device records that the simulator plays. A description is split at its
 * commas and its fields are parsed strictly, so one bad field rejects the whole of it.
 * readTerminalFile applies this line by line, and generateTerminals varies copies of the default
 * terminal, which itself comes from a parsed description.
 */
#include "tools/terminal_sim/terminal_description.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace ombrix::sim {
namespace {

// getline yields no last part after a trailing separator, so it is added by hand: "1,2," gives
// three parts, the last one empty. The callers count parts, and without this a description with a
// comma too many would pass. An empty text gives no parts.
std::vector<std::string> splitOn(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, separator)) parts.push_back(part);
    if (!text.empty() && text.back() == separator) parts.emplace_back();
    return parts;
}

// The whole text has to be digits of the base: signs, spaces, a 0x prefix and numbers too large
// for unsigned all give nullopt.
std::optional<unsigned> parseNumber(const std::string& text, unsigned maximum, int base = 10) {
    unsigned value = 0;
    const auto* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
    if (text.empty() || ec != std::errc{} || ptr != end || value > maximum) return std::nullopt;
    return value;
}

std::optional<protocol::MacAddress> parseMac(const std::string& text) {
    std::string normalised = text;
    for (char& c : normalised) {
        // Lets 00-0E-C6-A1-02-FF and the same with spaces pass as well. A leading space turns into
        // an empty seventh part and is refused.
        if (c == '-' || c == ' ') c = ':';
    }
    const auto parts = splitOn(normalised, ':');
    if (parts.size() != 6) return std::nullopt;
    protocol::MacAddress mac{};
    for (std::size_t i = 0; i < 6; ++i) {
        auto byte = parseNumber(parts[i], 255, 16);
        if (!byte) return std::nullopt;
        mac[i] = static_cast<std::uint8_t>(*byte);
    }
    return mac;
}

} // namespace

std::optional<protocol::Ipv4> parseIpv4(const std::string& text) {
    const auto parts = splitOn(text, '.');
    if (parts.size() != 4) return std::nullopt;
    protocol::Ipv4 address{};
    for (std::size_t i = 0; i < 4; ++i) {
        // Read in base 10 even with leading zeros, so "010" is ten.
        auto octet = parseNumber(parts[i], 255);
        if (!octet) return std::nullopt;
        address[i] = static_cast<std::uint8_t>(*octet);
    }
    return address;
}

std::string macText(const protocol::MacAddress& mac) {
    // Twelve digits, five colons and the closing null make 18.
    char text[18];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    return text;
}

std::optional<protocol::DeviceRecord> parseTerminalDescription(const std::string& description) {
    const auto fields = splitOn(description, ',');
    if (fields.size() != 9) return std::nullopt;
    auto mac = parseMac(fields[0]);
    auto ip = parseIpv4(fields[1]);
    auto mask = parseIpv4(fields[2]);
    auto gateway = parseIpv4(fields[3]);
    auto softwarePort = parseNumber(fields[6], 65535);
    auto terminalId = parseNumber(fields[7], 65535);
    auto webPort = parseNumber(fields[8], 65535);
    if (!mac || !ip || !mask || !gateway || !softwarePort || !terminalId || !webPort) return std::nullopt;
    protocol::DeviceRecord record;
    record.mac = *mac;
    record.ipAddress = *ip;
    record.subnetMask = *mask;
    record.gateway = *gateway;
    // The model and the software address are taken over as text without a check; the other seven
    // fields can each reject the description.
    record.modelName = fields[4];
    record.softwareIp = fields[5];
    record.softwarePort = static_cast<std::uint16_t>(*softwarePort);
    record.terminalId = static_cast<std::uint16_t>(*terminalId);
    record.webPort = static_cast<std::uint16_t>(*webPort);
    return record;
}

// All or nothing: one bad line discards the terminals read before it. error is written only on
// failure, so the caller has to pass it in empty to tell the outcomes apart.
std::vector<protocol::DeviceRecord> readTerminalFile(const std::string& path, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = "cannot read " + path;
        return {};
    }
    std::vector<protocol::DeviceRecord> terminals;
    std::string line;
    // Skipped lines are counted too, so the number in the message is the line's place in the file.
    for (int number = 1; std::getline(file, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        auto record = parseTerminalDescription(line);
        if (!record) {
            error = path + ":" + std::to_string(number) + ": not a terminal description";
            return {};
        }
        terminals.push_back(*record);
    }
    return terminals;
}

std::vector<protocol::DeviceRecord> generateTerminals(int count, protocol::Ipv4 firstIp) {
    std::vector<protocol::DeviceRecord> terminals;
    const std::uint32_t base = (std::uint32_t{firstIp[0]} << 24) | (firstIp[1] << 16) | (firstIp[2] << 8) | firstIp[3];
    for (int i = 0; i < count; ++i) {
        protocol::DeviceRecord record = defaultTerminal();
        const std::uint32_t address = base + static_cast<std::uint32_t>(i);
        record.ipAddress = {static_cast<std::uint8_t>(address >> 24), static_cast<std::uint8_t>(address >> 16),
                            static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address)};
        record.mac = {0x02, 0x00, 0x00, 0x00, static_cast<std::uint8_t>(i >> 8), static_cast<std::uint8_t>(i)};
        // The ID fits 16 bits up to a count of 65535, the limit that main sets for --count; one
        // more would wrap to 0.
        record.terminalId = static_cast<std::uint16_t>(i + 1);
        terminals.push_back(record);
    }
    return terminals;
}

// The result is dereferenced without a check, so this text must remain a valid description.
protocol::DeviceRecord defaultTerminal() {
    return *parseTerminalDescription("00:0E:C6:A1:02:FF,192.168.1.100,255.255.255.0,192.168.1.1,OT-100,"
                                     "192.168.1.10,5051,1,80");
}

} // namespace ombrix::sim
