/*
 * Folds each search's outcome and each site change into one running status and set of labels, then
 * renders the whole page text anew from them and hands it to the page server.
 */
#include "pages/watch_metrics.h"

#include <chrono>

namespace ombrix::pages {
namespace {

// Wall-clock time, which can jump when the system's clock is set; search durations come from the
// caller instead.
std::int64_t unixNowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::vector<protocol::MacAddress> macsOf(const std::vector<session::BatchEntry>& entries) {
    std::vector<protocol::MacAddress> macs;
    for (const auto& entry : entries) macs.push_back(entry.mac);
    return macs;
}

} // namespace

WatchMetrics::WatchMetrics(std::unique_ptr<platform::PageServer> server, MetricsLabels labels,
                           const std::vector<session::BatchEntry>& expected,
                           platform::ProcessFigures (*processFigures)())
    : m_status(macsOf(expected)), m_labels(std::move(labels)), m_processFigures(processFigures),
      m_server(std::move(server)) {
    // Gives the server a page before the first search ends; publish needs the members initialised
    // above.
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

void WatchMetrics::siteChanged(const std::vector<session::BatchEntry>& expected, session::DoorBook doors) {
    m_status.expect(macsOf(expected));
    // Only the doors are replaced; the other labels stay as constructed.
    m_labels.doors = std::move(doors);
    publish();
}

void WatchMetrics::publish() {
    if (!m_server) return;
    // Process figures are taken at each publish, so between searches the page shows those of the
    // last one; without a function they are default values.
    m_server->publish(
        metricsText(m_status, m_labels, m_processFigures ? m_processFigures() : platform::ProcessFigures{}));
}

} // namespace ombrix::pages
