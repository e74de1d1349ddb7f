/*
 * Reads a site file whole, parses it as a batch file and gathers the reasons it cannot be used;
 * both overloads differ only in how the path is read and shown.
 */
#include "files/site_file.h"

#include "files/input_file.h"
#include "text/shown_text.h"

namespace ombrix::files {

namespace {

SiteFileReading siteFileOf(const std::optional<std::string>& text, const std::string& why, const std::string& shown) {
    SiteFileReading reading;
    if (!text) {
        reading.problems.push_back(why);
        return reading;
    }
    reading.bytes = *text;
    reading.site = readBatchFile(*text);
    // A file with nothing to apply still counts as usable here: its problems stay in reading.site
    // and are not copied to reading.problems.
    if (!reading.site.problems.empty() && !reading.site.nothingToApply) {
        reading.problems = problemLines(shown + ": ", reading.site.problems, reading.site.moreProblems);
    }
    return reading;
}

} // namespace

SiteFileReading readSiteFile(const std::string& path) {
    std::string why;
    const auto text = readWholeFile(path, why);
    return siteFileOf(text, why, text::bytesText(path));
}

SiteFileReading readSiteFile(const std::filesystem::path& path) {
    std::string why;
    const auto text = readWholeFile(path, why);
    return siteFileOf(text, why, text::pathText(path));
}

} // namespace ombrix::files
