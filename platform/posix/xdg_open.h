#pragma once
// The desktop's opener on Linux: xdg-open started without a shell, given one argument.
#include <string>

namespace ombrix::platform {

// True when xdg-open handed `target` on (it returns once it has).
bool runXdgOpen(const std::string& target);

} // namespace ombrix::platform
