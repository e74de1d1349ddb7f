#pragma once
// A batch of changes from a CSV file: a header that names the columns (mac required; ip, mask,
// gateway, software_ip, software_port, terminal_id optional), then one terminal per line. The
// file is checked whole, its header before any search, and nothing is sent if any line is wrong.
// Problems are words for a screen: the file's texts in them are shown visibly.
#include "cli/csv_file.h"
#include "cli/settings_input.h"
#include "session/inventory.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ombrix::cli {

struct BatchFile {
    std::vector<std::optional<config::Setting>> columns; // nullopt: the mac column
    std::vector<CsvRecord> rows;
    std::vector<std::string> problems;
};

// The file's columns and rows, or what is wrong with its header: a repeated or blank column
// name, an unknown one, no mac column, no row at all. Names are matched without regard to
// case or surrounding blanks.
BatchFile readBatchFile(std::string_view text);

struct PlannedChange {
    int line = 0;
    protocol::ConfigSettings settings;
    std::optional<protocol::DeviceRecord> current; // nullopt: the terminal did not answer
};

struct BatchPlan {
    std::vector<PlannedChange> changes;
    std::vector<std::string> problems; // "line 4: ...", empty when the plan may be sent
};

// One terminal's change from the settings given, checked against the search (a MAC that answered
// with conflicting settings, a silent terminal without all six settings, a value the request
// must not carry, software settings a short request would drop), or why not.
std::variant<PlannedChange, std::string> planChange(const protocol::MacAddress& mac, const SettingsGiven& given,
                                                    const session::Inventory& inventory);

// Checks every row against the search: malformed rows and values, a MAC listed twice, a MAC that
// answered with conflicting settings, a silent terminal without all six settings, a value the
// request must not carry, and two terminals that would share one IP address.
BatchPlan planBatch(const BatchFile& file, const session::Inventory& inventory);

} // namespace ombrix::cli
