#pragma once
// Where `ombrix watch --metrics` serves its page, and what the address shows besides the series.
#include "protocol/ipv4.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ombrix::pages {

struct MetricsEndpoint {
    protocol::Ipv4 address{127, 0, 0, 1}; // loopback unless an address is given
    std::uint16_t port = 0;
};

// PORT, :PORT or A.B.C.D:PORT (port 1 to 65535); nullopt for anything else.
std::optional<MetricsEndpoint> readMetricsEndpoint(std::string_view text);

// The format's own content type; Prometheus reads the page as its text format by it.
inline constexpr const char* ExpositionType = "text/plain; version=0.0.4; charset=utf-8";

// What a person who opens the address in a browser sees: where the series are.
std::string landingPage(const std::string& site, const std::string& version, const std::string& revision);

} // namespace ombrix::pages
