/*
 * Turns the text of a target into addresses: the text is split at its first three dots, each part
 * is range-checked, and a sweep is then expanded into its hosts.
 */
#include "discovery/target_check.h"

#include "protocol/integer_text.h"

namespace ombrix::discovery {
namespace {

std::optional<std::uint8_t> octet(std::string_view part) {
    const auto value = protocol::readFieldNumber(part);
    // The range is checked before the narrowing cast, which would turn 256 into 0.
    if (!value || *value < 0 || *value > 255) return std::nullopt;
    return static_cast<std::uint8_t>(*value);
}

} // namespace

std::optional<protocol::Ipv4> checkTarget(std::string_view text) {
    protocol::Ipv4 address{};
    std::string_view rest = text;
    for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t dot = rest.find('.');
        if (dot == std::string_view::npos) return std::nullopt;
        const auto value = octet(rest.substr(0, dot));
        if (!value) return std::nullopt;
        address[i] = *value;
        rest = rest.substr(dot + 1);
        // Refuses text that stops at a dot, such as "10.0.0.".
        if (rest.empty()) return std::nullopt;
    }
    const auto last = octet(rest);
    if (!last) return std::nullopt;
    address[3] = *last;
    return address;
}

bool isSweep(std::string_view text) { return text.ends_with(".0"); }

std::vector<protocol::Ipv4> targetHosts(std::string_view text) {
    constexpr int SweepHosts = 255;
    const auto target = checkTarget(text);
    if (!target) return {};
    // The suffix test alone would accept "abc.0", so it comes after checkTarget.
    if (!isSweep(text)) return {*target};
    std::vector<protocol::Ipv4> hosts(SweepHosts, *target);
    for (int h = 1; h <= SweepHosts; ++h) hosts[h - 1][3] = static_cast<std::uint8_t>(h);
    return hosts;
}

char filterTargetKey(char key) {
    constexpr char Backspace = 8;
    if ((key >= '0' && key <= '9') || key == '.' || key == Backspace) return key;
    return '\0';
}

} // namespace ombrix::discovery
