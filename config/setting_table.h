#pragma once
// A terminal's six settings that a configuration request changes, listed once: their names in
// files and on the command line, their headings, and how each value goes between the wire and the
// texts every output writes and every reader reads back. A text setting is Latin-1 bytes on the
// wire and UTF-8 everywhere else; reading a written text gives back the same bytes.
#include "discovery/device_table.h"
#include "protocol/requests.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace ombrix::config {

enum class Setting { Ip, Mask, Gateway, SoftwareIp, SoftwarePort, TerminalId };
enum class SettingKind { Address, Text, Number };

struct SettingRow {
    Setting setting;
    const char* key;          // CSV column, JSON and journal key: "software_ip"
    const char* option;       // the command line's option: "--software-ip"
    discovery::Column column; // the device table's column, under its heading
    const char* help;         // the command line's help for its option
    SettingKind kind;
    bool inShortRequest; // a request with gateway 0.0.0.0 carries it
};

// In the order a configuration request carries them (address, mask, gateway, then the software
// settings as a person reads them).
inline constexpr SettingRow SettingRows[] = {
    {Setting::Ip, "ip", "--ip", discovery::IpAddressColumn, "The new IP address.", SettingKind::Address, true},
    {Setting::Mask, "mask", "--mask", discovery::SubnetMaskColumn, "The new subnet mask.", SettingKind::Address, true},
    {Setting::Gateway, "gateway", "--gateway", discovery::GatewayColumn,
     "The new gateway; 0.0.0.0 sends the address and mask only.", SettingKind::Address, false},
    {Setting::SoftwareIp, "software_ip", "--software-ip", discovery::SoftwareIpColumn,
     "The new Software IP text, at most 64 Latin-1 characters.", SettingKind::Text, false},
    {Setting::SoftwarePort, "software_port", "--software-port", discovery::SoftwarePortColumn,
     "The new Software Port (0 to 65535).", SettingKind::Number, false},
    {Setting::TerminalId, "terminal_id", "--terminal-id", discovery::TerminalIdColumn,
     "The new Terminal ID (0 to 65535).", SettingKind::Number, false},
};
inline constexpr std::size_t SettingCount = std::size(SettingRows);
inline constexpr std::size_t indexOf(Setting setting) { return static_cast<std::size_t>(setting); }

const SettingRow& rowOf(Setting setting);
inline const char* settingName(Setting setting) { return rowOf(setting).key; }
// The setting whose key this is, exactly; nullopt for any other name.
std::optional<Setting> settingKeyed(std::string_view key);

// An address, a text's Latin-1 bytes, or a 16-bit number.
using SettingValue = std::variant<protocol::Ipv4, std::string, std::uint16_t>;

SettingValue valueIn(Setting setting, const protocol::ConfigSettings& settings);
void putValue(Setting setting, const SettingValue& value, protocol::ConfigSettings& settings);

// What every output writes for a value: dotted decimal without leading zeros, a decimal number,
// or a text's bytes read as Latin-1 and written in UTF-8.
std::string valueText(const SettingValue& value);

// The value a UTF-8 text gives for a setting, read back exactly as valueText wrote it, or why not:
// the text after the value itself ("is not a decimal number of 0 to 65535", ": 300 is above 255").
// Addresses and numbers are decimal only (leading zeros allowed, no sign, no blank); an address of
// digits alone is named as a spreadsheet's number; a text must hold only Latin-1 characters.
std::variant<SettingValue, std::string> valueFromText(Setting setting, std::string_view utf8);

// Why a value given for a setting is likely a spreadsheet's damage to the value reported: the
// reported text is a dotted address and the given one its digits alone (192.168.178.100 read as
// the number 192168178100 in locales whose thousands separator is a dot), or the two differ only
// in control characters (spreadsheets drop a cell's tabs and write its CRs as LFs). nullopt
// otherwise.
std::optional<std::string> spreadsheetDamage(const SettingValue& given, const SettingValue& reported);

// The whole of a file or argument as UTF-8, without a byte-order mark: as it is when it is valid
// UTF-8, otherwise read as Latin-1 (a file saved in a Windows code page), so that every text
// reaches valueFromText as UTF-8.
std::string asUtf8(std::string_view bytes);

} // namespace ombrix::config
