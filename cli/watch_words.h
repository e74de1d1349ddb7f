#pragma once
// `ombrix watch`'s lines: one per event, as text for a person or as a JSON object per line.
#include "cli/site_check.h"
#include "session/site_watch.h"

#include <string>

namespace ombrix::cli {

std::string watchText(const std::string& time, const session::WatchEvent& event);
std::string watchJsonLine(const std::string& time, const session::WatchEvent& event);

// A terminal whose mark against the site's expectation changed: "TIME  expected  MAC  missing".
std::string expectationText(const std::string& time, const SiteCheck& check);
std::string expectationJsonLine(const std::string& time, const SiteCheck& check);

// What a watch saw, said once at its end.
struct WatchTally {
    std::size_t searches = 0;
    std::size_t listed = 0; // terminals listed at the end
    std::size_t appeared = 0;
    std::size_t changed = 0;
    std::size_t gone = 0;
    std::size_t failed = 0;  // searches that could not be made (no usable address, an endpoint error)
    bool lastFailed = false; // the last one among them
    bool expected = false;   // with --expect: the two counts below
    std::size_t missing = 0;
    std::size_t different = 0;
};
// "watched: 3 searches; 2 terminals listed now; ..."
std::string watchSummaryText(const WatchTally& tally);
std::string watchSummaryJsonLine(const std::string& time, const WatchTally& tally);

} // namespace ombrix::cli
