#pragma once
// The manual's parts that the parser knows: the synopsis, each command's options with their help
// texts and the exit statuses each command can end with, written in roff from the command line
// itself, so that the manual and `ombrix help` cannot tell different stories. The manual's file
// marks each such part; the rest of it is written by hand.
#include "cli/command_line.h"

#include <optional>
#include <string>

namespace ombrix::cli {

// The manual with every marked part written anew; nullopt after saying in `why` which mark is
// missing or unclosed.
std::optional<std::string> withGeneratedParts(const std::string& manual, const CommandLine& line, std::string& why);

} // namespace ombrix::cli
