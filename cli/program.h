#pragma once
// `ombrix`: the arguments of every command (CLI11), and the command they choose.
#include "cli/commands.h"

namespace ombrix::cli {

int runProgram(int argc, char** argv, Environment& env);

} // namespace ombrix::cli
