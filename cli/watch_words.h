#pragma once
// `ombrix watch`'s lines: one per event, as text for a person or as a JSON object per line.
#include "session/site_watch.h"

#include <string>

namespace ombrix::cli {

std::string watchText(const std::string& time, const session::WatchEvent& event);
std::string watchJsonLine(const std::string& time, const session::WatchEvent& event);

} // namespace ombrix::cli
