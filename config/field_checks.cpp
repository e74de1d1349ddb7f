/*
 * Judges the editor's texts group by group and stops at the first illegal one. Zeros are
 * recognised by their text, ranges by the converted number. The gateway also decides the form of
 * the request, and with it whether the port and terminal ID are looked at.
 */
#include "config/field_checks.h"

#include "protocol/integer_text.h"

#include <algorithm>

namespace ombrix::config {
namespace {

using Group = std::array<std::string, 4>;

bool anyEmpty(const Group& group) {
    return std::any_of(group.begin(), group.end(), [](const std::string& t) { return t.empty(); });
}

bool outOfRange(const std::string& text, int maximum) {
    const auto value = protocol::readFieldNumber(text);
    return value && (*value < 0 || *value > maximum);
}

bool anyOctetOutOfRange(const Group& group) {
    return std::any_of(group.begin(), group.end(), [](const std::string& t) { return outOfRange(t, 255); });
}

bool ipIllegal(const Group& ip) { return anyEmpty(ip) || ip[0] == "0" || ip[3] == "0" || anyOctetOutOfRange(ip); }

bool maskIllegal(const Group& mask) { return anyEmpty(mask) || mask[0] == "0" || anyOctetOutOfRange(mask); }

enum class GatewayOutcome { Illegal, Full, Short };

GatewayOutcome gatewayOutcome(const Group& gw) {
    if (anyEmpty(gw) || anyOctetOutOfRange(gw)) return GatewayOutcome::Illegal;
    if (gw[0] != "0") return GatewayOutcome::Full;
    if (gw[3] != "0") return GatewayOutcome::Illegal;
    if (gw[1] != "0" || gw[2] != "0") return GatewayOutcome::Illegal;
    return GatewayOutcome::Short;
}

} // namespace

const char* illegalGroupText(FieldGroup group) {
    switch (group) {
    case FieldGroup::IpAddress: return "The format of IP Address field is illegal ";
    case FieldGroup::SubnetMask: return "The format of Sub Mask field is illegal ";
    case FieldGroup::Gateway: return "The format of Gateway field is illegal ";
    case FieldGroup::SoftwarePort: return "The format of Software Port field is illegal ";
    case FieldGroup::TerminalId: return "The format of Terminal ID field is illegal ";
    }
    return "";
}

FieldVerdict checkFields(const EditorFields& fields) {
    if (ipIllegal(fields.ip)) return {FieldGroup::IpAddress, false};
    if (maskIllegal(fields.mask)) return {FieldGroup::SubnetMask, false};
    const GatewayOutcome gateway = gatewayOutcome(fields.gateway);
    if (gateway == GatewayOutcome::Illegal) return {FieldGroup::Gateway, false};
    // Returns before the port and terminal ID are tested, because a short request does not carry
    // them.
    if (gateway == GatewayOutcome::Short) return {std::nullopt, true};
    if (outOfRange(fields.softwarePort, 65535)) return {FieldGroup::SoftwarePort, false};
    if (outOfRange(fields.terminalId, 65535)) return {FieldGroup::TerminalId, false};
    return {std::nullopt, false};
}

} // namespace ombrix::config
