#pragma once
// The watch's status as Prometheus reads it: renewed on the page after every search, when a page
// is served.
#include "files/batch_file.h"
#include "pages/metrics_text.h"
#include "platform/page_server.h"
#include "platform/process_figures.h"

#include <memory>

namespace ombrix::pages {

class WatchMetrics {
public:
    // `server` may be null: then nothing is kept or published. `processFigures` may be null too.
    WatchMetrics(std::unique_ptr<platform::PageServer> server, MetricsLabels labels,
                 const std::vector<session::BatchEntry>& expected, platform::ProcessFigures (*processFigures)());

    void searched(const session::Inventory& inventory, const std::vector<session::WatchEvent>& events,
                  std::int64_t durationMs);
    void failed(std::int64_t durationMs);
    // The site file changed: its terminals and doors now.
    void siteChanged(const std::vector<session::BatchEntry>& expected, session::DoorBook doors);

private:
    void publish();

    session::WatchStatus m_status;
    MetricsLabels m_labels;
    platform::ProcessFigures (*m_processFigures)() = nullptr;
    std::unique_ptr<platform::PageServer> m_server;
};

} // namespace ombrix::pages
