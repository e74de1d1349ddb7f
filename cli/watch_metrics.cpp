#include "cli/watch_metrics.h"

#include "cli/version.h"
#include "lists/handover_page.h"
#include "lists/shown_text.h"
#include "platform/socket_error.h"
#include "protocol/ipv4.h"
#include "protocol/mac_address.h"

#include <charconv>
#include <chrono>

namespace ombrix::cli {

using namespace ombrix::lists;
namespace {

std::int64_t unixNowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The format's own content type; Prometheus reads the page as its text format by it.
constexpr const char* ExpositionType = "text/plain; version=0.0.4; charset=utf-8";

std::vector<protocol::MacAddress> expectedMacs(const BatchFile& site) {
    std::vector<protocol::MacAddress> macs;
    for (const auto& entry : site.entries) macs.push_back(entry.mac);
    return macs;
}

// What a person who opens the address in a browser sees: where the series are.
std::string landingPage(const std::string& site) {
    std::string title = "ombrix watch";
    if (!site.empty()) title += " at " + lists::htmlEscaped(lists::visible(site));
    std::string page = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>";
    page += title;
    page += "</title></head>\n<body><h1>";
    page += title;
    page += "</h1>\n<p>The watch's status for Prometheus: <a href=\"/metrics\">/metrics</a></p>\n<p>ombrix ";
    page += Version;
    page += " (";
    page += Revision;
    page += ")</p></body></html>\n";
    return page;
}

} // namespace

std::optional<MetricsEndpoint> readMetricsEndpoint(std::string_view text) {
    MetricsEndpoint endpoint;
    const std::size_t colon = text.rfind(':');
    std::string_view portText = text;
    if (colon != std::string_view::npos) {
        portText = text.substr(colon + 1);
        const std::string_view addressText = text.substr(0, colon);
        if (!addressText.empty()) {
            const auto address = protocol::readIpv4(addressText);
            if (!address.address) return std::nullopt;
            endpoint.address = protocol::ipv4Text(*address.address);
        }
    }
    unsigned port = 0;
    const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    if (portText.empty() || error != std::errc() || end != portText.data() + portText.size() || port < 1 ||
        port > 65535) {
        return std::nullopt;
    }
    endpoint.port = static_cast<std::uint16_t>(port);
    return endpoint;
}

WatchMetrics::WatchMetrics(Environment& env, const WatchOptions& options, const BatchFile& site)
    : m_status(expectedMacs(site)), m_processFigures(env.processFigures) {
    m_labels.site = options.site;
    m_labels.doors = session::doorsOf(site.entries);
    m_labels.intervalSeconds = options.intervalSeconds;
    m_labels.version = Version;
    m_labels.revision = Revision;
    if (!options.metrics || !env.pages) return;
    const auto endpoint = readMetricsEndpoint(*options.metrics);
    if (!endpoint) return; // checked when the arguments were read
    try {
        m_server = env.pages->serve(endpoint->address, endpoint->port,
                                    {"/metrics", ExpositionType, landingPage(options.site)});
    } catch (const platform::SocketError& error) {
        throw platform::SocketError("--metrics " + endpoint->address + ":" + std::to_string(endpoint->port) + ": " +
                                    error.what());
    }
    env.err << "ombrix: metrics on http://" << m_server->listening() << "/metrics\n" << std::flush;
    publish();
}

void WatchMetrics::searched(const session::Inventory& inventory, const std::vector<session::WatchEvent>& events,
                            std::int64_t durationMs) {
    // Kept only for the page: a watch that serves none holds no terminal beyond the site watch's.
    if (!m_server) return;
    m_status.searched(inventory, events, durationMs, unixNowMs());
    publish();
}

void WatchMetrics::failed(std::int64_t durationMs) {
    if (!m_server) return;
    m_status.failed(durationMs, unixNowMs());
    publish();
}

void WatchMetrics::publish() {
    if (!m_server) return;
    m_server->publish(
        lists::metricsText(m_status, m_labels, m_processFigures ? m_processFigures() : platform::ProcessFigures{}));
}

} // namespace ombrix::cli
