#pragma once
// Why an undo is refused (session/undo_plan.h), in words.
#include "session/undo_plan.h"

#include <string>

namespace ombrix::lists {

// "00 0E C6 00 00 01: software_ip and software_port changed since the change of ..."
std::string undoProblemText(const session::UndoProblem& problem);

} // namespace ombrix::lists
