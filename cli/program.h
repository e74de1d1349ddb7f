#pragma once
// `ombrix`: the arguments of every command (CLI11, built from the command table), and the command
// they choose.
#include "cli/options.h"

namespace ombrix::cli {

int runProgram(int argc, char** argv, Environment& env);

} // namespace ombrix::cli
