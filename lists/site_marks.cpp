/*
 * Gives the mark of a site check as a bare word, or as text that also names the differing
 * settings.
 */
#include "lists/site_marks.h"

namespace ombrix::lists {

const char* siteMarkName(SiteMark mark) {
    switch (mark) {
    case SiteMark::Ok: return "ok";
    case SiteMark::Missing: return "missing";
    case SiteMark::New: return "new";
    case SiteMark::Different: return "different";
    }
    // With no default case, compilers can warn about an enumerator the switch does not handle.
    return "";
}

std::string siteMarkText(const SiteCheck& check) {
    switch (check.mark) {
    case SiteMark::Ok: return "ok";
    case SiteMark::Missing: return "missing";
    case SiteMark::New: return "new";
    case SiteMark::Different: {
        std::string words = "different:";
        for (std::size_t i = 0; i < check.differing.size(); ++i) {
            // The separator goes before each name, so nothing is left to trim after the last.
            words += std::string(i == 0 ? " " : ", ") + config::settingName(check.differing[i]);
        }
        return words;
    }
    }
    return {};
}

} // namespace ombrix::lists
