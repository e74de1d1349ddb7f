#pragma once
// A batch of changes from a CSV file: a header that names the columns (mac required; ip, mask,
// gateway, software_ip, software_port, terminal_id optional), then one terminal per line. The
// whole file is checked before anything is sent.
#include "cli/commands.h"
#include "cli/terminal_rows.h"
#include "config/editor_fields.h"

#include <istream>
#include <string>
#include <vector>

namespace ombrix::cli {

struct PlannedChange {
    int line = 0;
    std::string mac;
    const TerminalRow* current = nullptr; // nullptr: the terminal did not answer the scan
    config::EditorFields fields;
    bool shortRequest = false;
};

struct BatchPlan {
    std::vector<PlannedChange> changes;
    std::vector<std::string> problems; // "line 4: ...", empty when the plan may be sent
};

// Reads the file and checks it against the scan's rows: malformed lines, a MAC listed twice, a
// terminal that did not answer without all six settings, a value the window would refuse, and
// two terminals that would end up with one IP address (among the file's and the others).
BatchPlan planBatch(std::istream& csv, const std::vector<TerminalRow>& scanned);

} // namespace ombrix::cli
