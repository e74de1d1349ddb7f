#pragma once
// A watch's status in the Prometheus text exposition format (version 0.0.4), for `ombrix watch
// --metrics`. Per terminal, series labelled by site and MAC only, so that editing the site file or
// a terminal's new settings never renames them: whether it answered the last search, when it last
// answered, how often its settings changed; and one info series with its door, model and settings
// as labels, for rules to join. Per watch its searches, their duration, the answers lost, the
// addresses terminals share, the terminals let go; the build and the process. Label values are the
// texts as they are (a terminal's Latin-1 bytes read into UTF-8 once, a file's UTF-8 as it is),
// escaped only as the format asks.
#include "platform/process_figures.h"
#include "session/door.h"
#include "session/watch_status.h"

#include <map>
#include <string>

namespace ombrix::pages {

struct MetricsLabels {
    std::string site;        // --site; left out when empty
    session::DoorBook doors; // from the site file
    int intervalSeconds = 0; // between searches; left out when 0
    std::string version;     // of the build, for ombrix_build_info
    std::string revision;
};

std::string metricsText(const session::WatchStatus& status, const MetricsLabels& labels,
                        const platform::ProcessFigures& process = {});

// A label value as the format writes it between its quotes: valid UTF-8 (a byte that is not part
// of it as U+FFFD), with backslash, double quote and line feed escaped, and a direction control
// written as text (\\u202E), so that a door's name cannot reorder a dashboard's line.
std::string labelValue(std::string_view utf8);

} // namespace ombrix::pages
