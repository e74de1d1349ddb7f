#pragma once
// The makers of the commands, each defined in the file of its name beside this one.
#include "cli/command.h"

namespace ombrix::cli {

std::unique_ptr<Command> makeInterfaces();
std::unique_ptr<Command> makeScan();
std::unique_ptr<Command> makeSet();
std::unique_ptr<Command> makeApply();
std::unique_ptr<Command> makeAssign();
std::unique_ptr<Command> makeOpen();
std::unique_ptr<Command> makeLog();
std::unique_ptr<Command> makeUndo();
std::unique_ptr<Command> makeReplace();
std::unique_ptr<Command> makeWatch();
std::unique_ptr<Command> makeReport();

} // namespace ombrix::cli
