/*
 * Turns a terminal's reported row and the settings a user gives into editor fields, and compares
 * the two sides of the change setting by setting. fieldsForChange merges the values, and refusal
 * then checks them and fills the shortRequest flag that differences, unsentChange and changeLines
 * take. Those three walk the pairs made by settingsOf, where the sent side is already put in the
 * form a report would have, so that a plain text comparison suffices.
 */
#include "cli/settings_change.h"

#include "config/config_request.h"
#include "config/field_checks.h"
#include "config/selection.h"
#include "protocol/integer_text.h"

namespace ombrix::cli {
namespace {

// A field as the terminal will report it: octets and numbers in plain decimal.
std::string decimal(const std::string& text, int bits) {
    // Text that is no integer comes back unchanged, so it still shows up as it was typed.
    const auto value = tryStrToInt(text);
    if (!value) return text;
    // Keeps the low bits that fit the field: with 8 bits the mask is 255 and "300" becomes "44";
    // with 16 bits it is 65535 and "70000" becomes "4464".
    return std::to_string(*value & ((1 << bits) - 1));
}

std::string sentAddress(const std::array<std::string, 4>& parts) {
    return decimal(parts[0], 8) + "." + decimal(parts[1], 8) + "." + decimal(parts[2], 8) + "." + decimal(parts[3], 8);
}

struct Setting {
    const char* name;
    std::string reported;
    std::string sent;
};

// The order here is the order of every list and line built from the pairs. The software address is
// compared as raw text, while the other sent values pass through decimal first.
std::vector<Setting> settingsOf(const TerminalRow& row, const config::EditorFields& fields) {
    return {{"ip", row.ip, sentAddress(fields.ip)},
            {"mask", row.mask, sentAddress(fields.mask)},
            {"gateway", row.gateway, sentAddress(fields.gateway)},
            {"software_ip", row.softwareIp, fields.softwareIp},
            {"software_port", row.softwarePort, decimal(fields.softwarePort, 16)},
            {"terminal_id", row.terminalId, decimal(fields.terminalId, 16)}};
}

} // namespace

std::optional<config::EditorFields> fieldsForChange(const TerminalRow* current, const Settings& settings) {
    // Without a report there is nothing to fall back on, so each setting has to be given.
    if (!current && !settings.complete()) return std::nullopt;
    config::EditorFields fields;
    if (current) {
        fields.ip = config::splitAddress(current->ip);
        fields.mask = config::splitAddress(current->mask);
        fields.gateway = config::splitAddress(current->gateway);
        fields.softwareIp = current->softwareIp;
        fields.softwarePort = current->softwarePort;
        fields.terminalId = current->terminalId;
    }
    // Given settings are laid over the reported ones, so these lines must follow the copy above.
    if (settings.ip) fields.ip = config::splitAddress(*settings.ip);
    if (settings.mask) fields.mask = config::splitAddress(*settings.mask);
    if (settings.gateway) fields.gateway = config::splitAddress(*settings.gateway);
    if (settings.softwareIp) fields.softwareIp = *settings.softwareIp;
    if (settings.softwarePort) fields.softwarePort = *settings.softwarePort;
    if (settings.terminalId) fields.terminalId = *settings.terminalId;
    return fields;
}

std::optional<std::string> refusal(const std::string& mac, const config::EditorFields& fields, bool& shortRequest) {
    const config::FieldVerdict verdict = config::checkFields(fields);
    if (verdict.illegal) return config::illegalGroupText(*verdict.illegal);
    // Set only once the fields pass the check: after an illegal group the caller's flag keeps its
    // old value, after a conversion error it is already filled.
    shortRequest = verdict.shortRequest;
    try {
        // The built request is thrown away; the call is made for the EConvertError it may raise.
        config::buildRequestFromFields(mac, fields, verdict.shortRequest);
    } catch (const EConvertError& error) {
        return error.what();
    }
    return std::nullopt;
}

std::string newAddress(const config::EditorFields& fields) { return sentAddress(fields.ip); }

// Whether a request of that kind carries the setting.
bool carries(const Setting& setting, bool shortRequest) {
    const std::string name = setting.name;
    return !shortRequest || name == "ip" || name == "mask";
}

std::vector<std::string> differences(const TerminalRow& reported, const config::EditorFields& sent, bool shortRequest) {
    std::vector<std::string> found;
    for (const Setting& s : settingsOf(reported, sent)) {
        // A setting the request did not carry is expected to stay as it was, so it is no
        // difference.
        if (carries(s, shortRequest) && s.reported != s.sent) {
            found.push_back(std::string(s.name) + " is " + s.reported + ", sent " + s.sent);
        }
    }
    return found;
}

std::optional<std::string> unsentChange(const TerminalRow* current, const config::EditorFields& fields,
                                        bool shortRequest) {
    if (!current || !shortRequest) return std::nullopt;
    std::string unsent;
    for (const Setting& s : settingsOf(*current, fields)) {
        // The gateway is left out because its zero value is what asks for the short request.
        // Wrapping "gateway" in a std::string makes this compare the text and not two pointers.
        if (!carries(s, true) && s.name != std::string("gateway") && s.reported != s.sent) {
            unsent += (unsent.empty() ? "" : ", ") + std::string(s.name);
        }
    }
    if (unsent.empty()) return std::nullopt;
    return "gateway 0.0.0.0 sends only the address and mask, so " + unsent + " cannot change with it";
}

std::vector<std::string> changeLines(const TerminalRow* current, const config::EditorFields& fields,
                                     bool shortRequest) {
    std::vector<std::string> lines;
    // An empty row lets settingsOf supply the sent values when there is no report; its blank
    // reported texts are replaced below.
    const TerminalRow none;
    for (const Setting& s : settingsOf(current ? *current : none, fields)) {
        const std::string before = current ? s.reported : "(not reported)";
        std::string line = std::string(s.name) + "  " + before + " -> " + s.sent;
        // Tested before equality, so a port that stays 5000 in a short request is marked as not
        // sent, not as the same.
        if (!carries(s, shortRequest)) {
            line += "  (not sent: short request)";
        } else if (before == s.sent) {
            line += "  (same)";
        }
        lines.push_back(line);
    }
    return lines;
}

} // namespace ombrix::cli
