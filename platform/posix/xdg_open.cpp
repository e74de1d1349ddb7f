#include "platform/posix/xdg_open.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace ombrix::platform {

bool runXdgOpen(const std::string& target) {
    std::string program = "xdg-open";
    std::string argument = target;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    // A shell that could not run xdg-open ends with 127; xdg-open itself with 3 or 4 on failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace ombrix::platform
