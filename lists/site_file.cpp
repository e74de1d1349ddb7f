/*
 * Reads a site file into its entries and the problems to show. Both overloads load the whole file
 * and pass the text, the failure reason and a printable path to siteFileOf, which decides what is
 * reported.
 */
#include "lists/site_file.h"

#include "lists/input_file.h"
#include "lists/shown_text.h"

namespace ombrix::lists {

namespace {

SiteFileReading siteFileOf(const std::optional<std::string>& text, const std::string& why, const std::string& shown) {
    SiteFileReading reading;
    if (!text) {
        reading.problems.push_back(why);
        return reading;
    }
    reading.site = readBatchFile(*text);
    // A reading flagged nothingToApply gives no problem lines here, though site.problems still
    // holds them.
    if (!reading.site.problems.empty() && !reading.site.nothingToApply) {
        reading.problems = problemLines(shown + ": ", reading.site.problems, reading.site.moreProblems);
    }
    return reading;
}

} // namespace

SiteFileReading readSiteFile(const std::string& path) {
    std::string why;
    const auto text = readWholeFile(path, why);
    return siteFileOf(text, why, bytesText(path));
}

SiteFileReading readSiteFile(const std::filesystem::path& path) {
    std::string why;
    const auto text = readWholeFile(path, why);
    return siteFileOf(text, why, pathText(path));
}

} // namespace ombrix::lists
