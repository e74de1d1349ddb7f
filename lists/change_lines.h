#pragma once
// A planned change shown before it is sent: each setting as the terminal reports it and as it
// will be.
#include "protocol/records.h"
#include "protocol/requests.h"

#include <string>
#include <vector>

namespace ombrix::lists {

// One line per setting, aligned in columns: "ip           10.51.1.10  ->  10.51.1.77", "(same)"
// where nothing changes, and the settings a short request does not carry marked so. `current`
// nullptr: the terminal did not answer.
std::vector<std::string> changeLines(const protocol::DeviceRecord* current, const protocol::ConfigSettings& next);

} // namespace ombrix::lists
