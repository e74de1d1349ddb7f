/*
 * Keeps a watch's status and serves it as a metrics page. The constructor fills the labels and
 * starts the server if metrics were asked for; searched and failed then update the status and
 * publish the page anew. An empty m_server means that no page is served, and the later calls
 * return at once.
 */
#include "cli/watch_metrics.h"

#include "cli/version.h"
#include "lists/metrics_page.h"
#include "lists/shown_text.h"
#include "platform/socket_error.h"

#include <chrono>

namespace ombrix::cli {

using namespace ombrix::lists;
namespace {

// Wall-clock time, as the page's readers need a time they can compare with their own clock.
std::int64_t unixNowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::vector<protocol::MacAddress> expectedMacs(const BatchFile& site) {
    std::vector<protocol::MacAddress> macs;
    for (const auto& entry : site.entries) macs.push_back(entry.mac);
    return macs;
}

} // namespace

WatchMetrics::WatchMetrics(Environment& env, const WatchOptions& options, const BatchFile& site)
    : m_status(expectedMacs(site)), m_processFigures(env.processFigures) {
    m_labels.site = options.site;
    m_labels.doors = session::doorsOf(site.entries);
    m_labels.intervalSeconds = options.intervalSeconds;
    m_labels.version = Version;
    m_labels.revision = Revision;
    // Leaves m_server empty, which turns the later calls into no-ops.
    if (!options.metrics || !env.pages) return;
    const auto endpoint = readMetricsEndpoint(*options.metrics);
    if (!endpoint) return; // checked when the arguments were read
    try {
        m_server = env.pages->serve(endpoint->address, endpoint->port,
                                    {"/metrics", ExpositionType, landingPage(options.site, Version, Revision)});
    } catch (const platform::SocketError& error) {
        // Rethrown with the option and endpoint in front, so the message shows which argument
        // failed.
        throw platform::SocketError("--metrics " + protocol::ipv4Text(endpoint->address) + ":" +
                                    std::to_string(endpoint->port) + ": " + error.what());
    }
    env.err << "ombrix: metrics on http://" << m_server->listening() << "/metrics\n" << std::flush;
    // Publishes before the first search, so the page has content from the start.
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
    // Records the failed search with its duration and time; there is no inventory to pass on.
    m_status.failed(durationMs, unixNowMs());
    publish();
}

void WatchMetrics::publish() {
    if (!m_server) return;
    // The figures are read anew at each publish; without a function for them, default ones stand
    // in.
    m_server->publish(
        lists::metricsText(m_status, m_labels, m_processFigures ? m_processFigures() : platform::ProcessFigures{}));
}

} // namespace ombrix::cli
