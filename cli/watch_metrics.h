#pragma once
// `ombrix watch --metrics`: where the Prometheus text is served, and the watch's status published
// there after every search.
#include "cli/options.h"
#include "lists/batch_file.h"
#include "lists/metrics_page.h"
#include "lists/metrics_text.h"
#include "platform/page_server.h"

#include <memory>
#include <optional>
#include <string_view>

namespace ombrix::cli {

using namespace ombrix::lists;

// The watch's status and, when asked for, the page that shows it.
class WatchMetrics {
public:
    // Starts serving (throws platform::SocketError when it cannot) and says where on standard error.
    WatchMetrics(Environment& env, const WatchOptions& options, const BatchFile& site);

    void searched(const session::Inventory& inventory, const std::vector<session::WatchEvent>& events,
                  std::int64_t durationMs);
    void failed(std::int64_t durationMs);

private:
    void publish();

    session::WatchStatus m_status;
    lists::MetricsLabels m_labels;
    platform::ProcessFigures (*m_processFigures)() = nullptr;
    std::unique_ptr<platform::PageServer> m_server;
};

} // namespace ombrix::cli
