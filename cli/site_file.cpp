/*
 * Loads a site's expected terminals and reports on standard error why a file cannot be used.
 */
#include "cli/site_file.h"

#include "cli/change_steps.h"
#include "cli/command_run.h"
#include "lists/input_file.h"
#include "lists/shown_text.h"

namespace ombrix::cli {

using namespace ombrix::lists;

bool readSiteFile(Environment& env, const std::string& path, BatchFile& expected) {
    std::string why;
    const auto text = readWholeFile(path, why);
    if (!text) {
        env.err << "ombrix: " << why << '\n';
        return false;
    }
    // `expected` is overwritten before the problems are judged, so its contents count only when
    // the result is true.
    expected = readBatchFile(*text);
    // Problems do not reject the file when nothingToApply is set.
    if (!expected.problems.empty() && !expected.nothingToApply) {
        printProblems(env, lists::bytesText(path) + ": ", expected.problems, expected.moreProblems);
        return false;
    }
    return true;
}

} // namespace ombrix::cli
