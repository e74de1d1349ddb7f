#pragma once
// The site file of `scan --expect` and `watch --expect`: the terminals a site should have.
#include "cli/options.h"
#include "lists/batch_file.h"

#include <string>

namespace ombrix::cli {

using namespace ombrix::lists;

// The site's expected terminals from a CSV file; false after saying what is wrong with it.
bool readSiteFile(Environment& env, const std::string& path, BatchFile& expected);

} // namespace ombrix::cli
