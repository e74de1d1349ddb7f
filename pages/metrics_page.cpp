/*
 * Reads the address the metrics are served on, and builds the small HTML page that points a
 * browser to them. Both functions work on their arguments alone and keep no state. A bad endpoint
 * comes back as nullopt, without a reason.
 */
#include "pages/metrics_page.h"

#include "pages/handover_page.h"
#include "protocol/ipv4.h"
#include "text/shown_text.h"

#include <charconv>

namespace ombrix::pages {

std::optional<MetricsEndpoint> readMetricsEndpoint(std::string_view text) {
    MetricsEndpoint endpoint;
    const std::size_t colon = text.rfind(':');
    std::string_view portText = text;
    // Without a colon the whole text is the port. ":9100" has a colon but an empty address, so the
    // loopback default stays.
    if (colon != std::string_view::npos) {
        portText = text.substr(colon + 1);
        const std::string_view addressText = text.substr(0, colon);
        if (!addressText.empty()) {
            const auto address = protocol::readIpv4(addressText);
            if (!address.address) return std::nullopt;
            endpoint.address = *address.address;
        }
    }
    unsigned port = 0;
    const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    // The end check refuses trailing characters: "91x" parses as 91 but stops before the x. A
    // number too large for unsigned sets the error.
    if (portText.empty() || error != std::errc() || end != portText.data() + portText.size() || port < 1 ||
        port > 65535) {
        return std::nullopt;
    }
    endpoint.port = static_cast<std::uint16_t>(port);
    return endpoint;
}

std::string landingPage(const std::string& site, const std::string& version, const std::string& revision) {
    std::string title = "ombrix watch";
    // Escaping comes last so that it also covers whatever text::visible writes.
    if (!site.empty()) title += " at " + htmlEscaped(text::visible(site));
    std::string page = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>";
    page += title;
    page += "</title></head>\n<body><h1>";
    page += title;
    page += "</h1>\n<p>The watch's status for Prometheus: <a href=\"/metrics\">/metrics</a></p>\n<p>ombrix ";
    page += htmlEscaped(version);
    page += " (";
    page += htmlEscaped(revision);
    page += ")</p></body></html>\n";
    return page;
}

} // namespace ombrix::pages
