/*
 * Moves a terminal's settings between three forms: the fields of ConfigSettings, the SettingValue
 * variant and UTF-8 text. valueIn and putValue join the first two, valueText and valueFromText the
 * last two, and the kind in SettingRows chooses the reader for a text. A reader returns either the
 * value or the tail of a sentence saying why there is none. spreadsheetDamage compares two values
 * by their written texts.
 */
#include "config/setting_table.h"

#include "protocol/ipv4.h"
#include "protocol/latin1.h"
#include "protocol/mac_address.h"

#include <algorithm>

namespace ombrix::config {
namespace {

// The test for an empty text is needed because all_of is true for an empty range.
bool digitsOnly(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::variant<SettingValue, std::string> addressFromText(std::string_view text) {
    const protocol::Ipv4Reading reading = protocol::readIpv4(text);
    if (reading.address) return SettingValue{*reading.address};
    if (reading.above255) return ": " + std::to_string(*reading.above255) + " is above 255";
    if (digitsOnly(text)) {
        return std::string(" is digits only: a spreadsheet read the address as a number; import the column as text");
    }
    return std::string(" is not four decimal numbers of 0 to 255 joined by dots");
}

std::variant<SettingValue, std::string> numberFromText(std::string_view text) {
    // With at most five digits stoul gets no more than 99999, so it cannot overflow or throw;
    // 65536 to 99999 are then caught by the next test. "00080" is read as 80.
    if (!digitsOnly(text) || text.size() > 5) return std::string(" is not a decimal number of 0 to 65535");
    const unsigned value = static_cast<unsigned>(std::stoul(std::string(text)));
    if (value > 65535) return ": " + std::to_string(value) + " is above 65535";
    return SettingValue{static_cast<std::uint16_t>(value)};
}

std::variant<SettingValue, std::string> textFromText(std::string_view utf8) {
    protocol::Latin1Reading reading = protocol::latin1FromUtf8(utf8);
    if (!reading.refused) return SettingValue{std::move(reading.bytes)};
    // The refused piece is quoted in the reason only if it is valid UTF-8 itself, so the reason
    // stays valid UTF-8 too.
    if (!protocol::isValidUtf8(*reading.refused)) return std::string(" is not UTF-8 text");
    return ": " + *reading.refused + " is not a Latin-1 character, and a terminal holds nothing else";
}

// The text without its control characters: spreadsheets drop a cell's tabs and write its CRs as
// LFs, so two texts alike but for these were one before a spreadsheet had it.
std::string withoutControls(std::string_view text) {
    std::string out;
    for (char c : text) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, fall below
        // 0x20 and be dropped, and every letter outside ASCII would be lost.
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out += c;
    }
    return out;
}

} // namespace

const SettingRow& rowOf(Setting setting) {
    for (const SettingRow& row : SettingRows) {
        if (row.setting == setting) return row;
    }
    // Each Setting has its row, so only a value outside the enumeration gets here; a reference has
    // to name some row.
    return SettingRows[0];
}

std::optional<Setting> settingKeyed(std::string_view key) {
    for (const SettingRow& row : SettingRows) {
        if (key == row.key) return row.setting;
    }
    return std::nullopt;
}

SettingValue valueIn(Setting setting, const protocol::ConfigSettings& s) {
    switch (setting) {
    case Setting::Ip: return s.ipAddress;
    case Setting::Mask: return s.subnetMask;
    case Setting::Gateway: return s.gateway;
    case Setting::SoftwareIp: return s.softwareIp;
    case Setting::SoftwarePort: return s.softwarePort;
    case Setting::TerminalId: return s.terminalId;
    }
    return {};
}

// The value must hold the alternative that belongs to the setting, as one from valueIn or
// valueFromText for the same setting does. Otherwise std::get throws std::bad_variant_access.
void putValue(Setting setting, const SettingValue& value, protocol::ConfigSettings& s) {
    switch (setting) {
    case Setting::Ip: s.ipAddress = std::get<protocol::Ipv4>(value); return;
    case Setting::Mask: s.subnetMask = std::get<protocol::Ipv4>(value); return;
    case Setting::Gateway: s.gateway = std::get<protocol::Ipv4>(value); return;
    case Setting::SoftwareIp: s.softwareIp = std::get<std::string>(value); return;
    case Setting::SoftwarePort: s.softwarePort = std::get<std::uint16_t>(value); return;
    case Setting::TerminalId: s.terminalId = std::get<std::uint16_t>(value); return;
    }
}

std::string valueText(const SettingValue& value) {
    if (const auto* address = std::get_if<protocol::Ipv4>(&value)) return protocol::ipv4Text(*address);
    if (const auto* text = std::get_if<std::string>(&value)) return protocol::utf8FromLatin1(*text);
    // Once address and text are ruled out, the number is the only alternative left.
    return std::to_string(std::get<std::uint16_t>(value));
}

std::variant<SettingValue, std::string> valueFromText(Setting setting, std::string_view utf8) {
    switch (rowOf(setting).kind) {
    case SettingKind::Address: return addressFromText(utf8);
    case SettingKind::Number: return numberFromText(utf8);
    case SettingKind::Text: return textFromText(utf8);
    }
    return std::string(" cannot be read");
}

std::optional<std::string> spreadsheetDamage(const SettingValue& given, const SettingValue& reported) {
    // Equal values must leave first: their texts are also equal without control characters, so the
    // next test would report an untouched value as damaged.
    if (given == reported) return std::nullopt;
    const std::string givenText = valueText(given);
    const std::string reportedText = valueText(reported);
    if (withoutControls(givenText) == withoutControls(reportedText)) {
        return std::string(" differs from what the terminal reports only in control characters (tabs, line ends): "
                           "a spreadsheet changed them; leave the cell empty to keep the terminal's text");
    }
    if (!digitsOnly(givenText) || !protocol::readIpv4(reportedText).address) return std::nullopt;
    std::string digits = reportedText;
    std::erase(digits, '.');
    if (digits != givenText) return std::nullopt;
    return " is " + reportedText + " without its dots: a spreadsheet read the address as a number; import the " +
           "column as text";
}

std::string asUtf8(std::string_view bytes) {
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    // The mark goes before the encoding is judged; left in, it would come out of a Latin-1 reading
    // as three stray characters.
    if (bytes.starts_with(ByteOrderMark)) bytes.remove_prefix(ByteOrderMark.size());
    return protocol::isValidUtf8(bytes) ? std::string(bytes) : protocol::utf8FromLatin1(bytes);
}

} // namespace ombrix::config
