#pragma once
// `ombrix watch`'s lines: one per event, as text for a person or as a JSON object per line.
#include "session/session.h"
#include "session/site_watch.h"
#include "words/site_marks.h"

#include <string>
#include <vector>

namespace ombrix::words {

// The site file's door, when it names one, follows the MAC.
std::string watchText(const std::string& time, const session::WatchEvent& event, const session::DoorBook& doors = {});
std::string watchJsonLine(const std::string& time, const session::WatchEvent& event,
                          const session::DoorBook& doors = {});

// A terminal whose mark against the site's expectation changed: "TIME  expected  MAC  missing".
std::string expectationText(const std::string& time, const session::SiteCheck& check);
std::string expectationJsonLine(const std::string& time, const session::SiteCheck& check);

// "10.0.0.5 is gone; searching from 10.0.0.9": the PC's usable addresses changed between searches.
std::string addressChangeText(const session::AddressChange& change, const std::vector<std::string>& now);

// "watched: 3 searches; 2 terminals listed now; ..."
std::string watchSummaryText(const session::WatchTally& tally);
std::string watchSummaryJsonLine(const std::string& time, const session::WatchTally& tally);

} // namespace ombrix::words
