#pragma once
// The words of a site check (session/site_check.h).
#include "session/site_check.h"

#include <string>

namespace ombrix::lists {

using session::SiteCheck;
using session::SiteMark;
using session::SiteMarks;

// "ok", "missing", "new", "different: ip, mask"
std::string siteMarkText(const SiteCheck& check);
// "ok", "missing", "new", "different"
const char* siteMarkName(SiteMark mark);

} // namespace ombrix::lists
