#pragma once
// A planned change shown before it is sent: each setting as the terminal reports it and as it
// will be.
#include "protocol/records.h"
#include "protocol/requests.h"
#include "session/batch_plan.h"
#include "session/change_job.h"

#include <string>
#include <vector>

namespace ombrix::words {

// One line per setting, aligned in columns: "ip           10.51.1.10  ->  10.51.1.77", "(same)"
// where nothing changes, and the settings a short request does not carry marked so. `current`
// nullptr: the terminal did not answer.
std::vector<std::string> changeLines(const protocol::DeviceRecord* current, const protocol::ConfigSettings& next);

// Every change of a plan: "line 3: 00 0E C6 00 00 01" (the file's line, when it came from one),
// then its changeLines indented.
std::vector<std::string> planLines(const session::BatchPlan& plan);

// The progress of a change job: "sending 2 of 6: 00 0E C6 00 00 01", and "verifying in 3 s: ..."
// each second of the settle time.
std::string sendingText(const session::PlannedChange& change, std::size_t index, std::size_t count);
std::string settlingText(int secondsLeft);

// What a change job did, for a window's report and box: "00 0E C6 00 00 01: verified" for each
// terminal of the plan, then a line when it was interrupted.
std::vector<std::string> resultLines(const session::JobResult& result, bool verify = true);

} // namespace ombrix::words
