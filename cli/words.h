#pragma once
// The command line's words for the session's typed results: findings, settings and their
// changes, and what became of a request. Terminals' texts come out as UTF-8 (Latin-1 reading);
// the table writer and the error lines make them visible.
#include "lists/inventory_report.h"
#include "lists/site_marks.h"
#include "session/change_words.h"

#include <string>
#include <vector>

namespace ombrix::cli {

// The command line writes with the shared list writers; here their names stand unqualified, and
// the scan's report beside its form with a site's expectation.
using namespace ombrix::lists;
using lists::inventoryReport;

// One line per setting, aligned in columns: "ip           10.51.1.10  ->  10.51.1.77", "(same)"
// where nothing changes, and the settings a short request does not carry marked so. `current`
// nullptr: the terminal did not answer.
std::vector<std::string> changeLines(const protocol::DeviceRecord* current, const protocol::ConfigSettings& next);

// The scan's report with a site's expectation: an "expected" column after the MAC (ok, new,
// different: ..., missing), and a row for each expected terminal that did not answer.
Report inventoryReport(const session::Inventory& inventory, const std::vector<SiteCheck>& checks,
                       const session::DoorBook& doors = {});

} // namespace ombrix::cli
