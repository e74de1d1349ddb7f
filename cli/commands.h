#pragma once
// The command line's commands, each on one command session over the real platform. Each returns
// the program's exit status (options.h). Every error says what was wrong and what was sent.
#include "cli/options.h"
#include "lists/formats.h"

#include <string>

namespace ombrix::cli {

int runInterfaces(Environment& env);
int runScan(Environment& env, const SearchOptions& search, lists::Format format);
int runSet(Environment& env, const std::string& mac, const SettingTexts& settings, const ChangeOptions& options);
int runApply(Environment& env, const std::string& csvPath, const ChangeOptions& options, lists::Format format);
int runOpen(Environment& env, const std::string& mac, bool printOnly);
int runWatch(Environment& env, const WatchOptions& options);
int runReport(Environment& env, const ReportOptions& options);
int runLog(Environment& env, const std::optional<std::string>& since, const std::optional<std::string>& mac,
           lists::Format format);

} // namespace ombrix::cli
