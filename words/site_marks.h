#pragma once
// The words of a site check (session/site_check.h).
#include "files/formats.h"
#include "session/door.h"
#include "session/inventory.h"
#include "session/site_check.h"

#include <string>
#include <vector>

namespace ombrix::words {

// "ok", "missing", "new", "different: ip, mask"
std::string siteMarkText(const session::SiteCheck& check);
// "ok", "missing", "new", "different"
const char* siteMarkName(session::SiteMark mark);
// A different terminal's settings that differ, a line each, with the value the site plans and the
// one `found` reports: "ip: planned 10.51.1.12, found 10.51.1.11". Empty for any other mark.
std::vector<std::string> differenceLines(const session::SiteCheck& check, const protocol::DeviceRecord& found);

// The scan's report with a site's expectation: an "expected" column after the MAC (ok, new,
// different: ..., missing), and a row for each expected terminal that did not answer.
files::Report inventoryReport(const session::Inventory& inventory, const std::vector<session::SiteCheck>& checks,
                              const session::DoorBook& doors = {});

} // namespace ombrix::words
