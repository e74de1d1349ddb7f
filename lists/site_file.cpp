#include "lists/site_file.h"

#include "lists/input_file.h"
#include "lists/shown_text.h"

namespace ombrix::lists {

SiteFileReading readSiteFile(const std::string& path) {
    SiteFileReading reading;
    std::string why;
    const auto text = readWholeFile(path, why);
    if (!text) {
        reading.problems.push_back(why);
        return reading;
    }
    reading.site = readBatchFile(*text);
    if (!reading.site.problems.empty() && !reading.site.nothingToApply) {
        reading.problems = problemLines(bytesText(path) + ": ", reading.site.problems, reading.site.moreProblems);
    }
    return reading;
}

} // namespace ombrix::lists
