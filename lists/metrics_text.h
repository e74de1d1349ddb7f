#pragma once
// A watch's status in the Prometheus text exposition format (version 0.0.4), for `ombrix watch
// --metrics`: per terminal whether it answered the last search, when it last answered, how often
// its settings changed and its settings as an info metric; per watch its searches, their
// duration, the answers lost and the addresses terminals share. Label values are valid UTF-8 with
// control characters written visibly, then escaped as the format asks.
#include "session/door.h"
#include "session/watch_status.h"

#include <map>
#include <string>

namespace ombrix::lists {

struct MetricsLabels {
    std::string site;        // --site; left out when empty
    session::DoorBook doors; // from the site file; name and location
};

std::string metricsText(const session::WatchStatus& status, const MetricsLabels& labels);

} // namespace ombrix::lists
