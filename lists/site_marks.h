#pragma once
// The words of a site check (session/site_check.h).
#include "lists/formats.h"
#include "session/door.h"
#include "session/inventory.h"
#include "session/site_check.h"

#include <string>
#include <vector>

namespace ombrix::lists {

using session::SiteCheck;
using session::SiteMark;
using session::SiteMarks;

// "ok", "missing", "new", "different: ip, mask"
std::string siteMarkText(const SiteCheck& check);
// "ok", "missing", "new", "different"
const char* siteMarkName(SiteMark mark);

// The scan's report with a site's expectation: an "expected" column after the MAC (ok, new,
// different: ..., missing), and a row for each expected terminal that did not answer.
Report inventoryReport(const session::Inventory& inventory, const std::vector<SiteCheck>& checks,
                       const session::DoorBook& doors = {});

} // namespace ombrix::lists
