#include "testkit/test_network.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace ombrix::testing {
namespace {

std::string prefix() {
    const char* value = std::getenv("OMBRIX_TESTNET");
    if (!value || !*value) throw std::runtime_error("not inside the isolated test network");
    return value;
}

std::string freshLogPath() {
    static int counter = 0;
    return "/tmp/ombrix-sim-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".log";
}

} // namespace

std::string hostNamespace(const std::string& host) { return prefix() + "-" + host; }

bool insideTestNetwork() {
    const char* value = std::getenv("OMBRIX_TESTNET");
    return value && *value;
}

SimulatedTerminal::SimulatedTerminal(const std::string& host, std::vector<std::string> arguments)
    : m_logPath(freshLogPath()) {
    std::vector<std::string> command = {"ip",      "netns",      "exec", hostNamespace(host), OMBRIX_SIM_PATH, "--log",
                                        m_logPath, "--lifetime", "300"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& part : command) argv.push_back(part.data());
    argv.push_back(nullptr);

    m_pid = fork();
    if (m_pid == 0) {
        execvp(argv[0], argv.data());
        _exit(127);
    }
    if (m_pid < 0 || !waitForLines("ready", 1)) {
        throw std::runtime_error("the simulator did not start in " + host);
    }
}

SimulatedTerminal::~SimulatedTerminal() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    unlink(m_logPath.c_str());
}

std::vector<std::string> SimulatedTerminal::logLines() const {
    std::vector<std::string> lines;
    std::ifstream log(m_logPath);
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> SimulatedTerminal::linesStartingWith(const std::string& prefix) const {
    std::vector<std::string> matching;
    for (auto& line : logLines()) {
        if (line.rfind(prefix, 0) == 0) matching.push_back(line);
    }
    return matching;
}

bool SimulatedTerminal::waitForLines(const std::string& prefix, std::size_t count,
                                     std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (linesStartingWith(prefix).size() >= count) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return linesStartingWith(prefix).size() >= count;
}

std::string terminalDescription(const std::string& mac, const std::string& ip, const std::string& model) {
    return mac + "," + ip + ",255.255.255.0," + "0.0.0.0," + model + ",10.0.0.5,5051,7,80";
}

int runCommand(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace ombrix::testing
