// Linux: the processes are this program's children.
#include "testkit/unix_process.h"

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace ombrix::testing::unix_process {

long long start(const std::vector<std::string>& command) {
    std::vector<std::string> parts = command;
    std::vector<char*> argv;
    // The pointers lead into parts, a writable copy, since execvp takes non-const text. All of it
    // is built before the fork, which leaves the child nothing to do but exec.
    for (auto& part : parts) argv.push_back(part.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[0], argv.data());
        // _exit skips the parent's exit handlers and buffered output, which the child has
        // inherited. The caller still gets a valid pid when the program wasn't found.
        _exit(127);
    }
    return pid;
}

void stop(long long process) {
    // kill treats 0 and negative numbers as groups of processes, so the -1 of a failed start must
    // not reach it.
    if (process <= 0) return;
    kill(static_cast<pid_t>(process), SIGTERM);
    // Collects the child, so it has really ended when stop returns and leaves no zombie.
    waitpid(static_cast<pid_t>(process), nullptr, 0);
}

int run(const std::string& commandLine) {
    const int status = std::system(commandLine.c_str());
    // A shell ended by a signal has no exit status and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool underWine() { return false; }

std::string localPath(const std::string& unixPath) { return unixPath; }

std::string uniqueName() {
    static int counter = 0;
    return std::to_string(getpid()) + "-" + std::to_string(++counter);
}

} // namespace ombrix::testing::unix_process
