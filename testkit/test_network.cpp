/*
 * Starts terminal simulators in the namespaces of the test network and learns what they did from
 * their log files alone. A constructor starts the process and waits for its "ready" line, tests
 * then poll or count log lines by prefix, and the destructor stops the process before deleting the
 * log. The environment variable that names the network also serves as the sign that a program runs
 * inside it.
 */
#include "testkit/test_network.h"

#include "testkit/unix_process.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace ombrix::testing {
namespace {

// Throws when the variable is unset or empty, so a test must ask insideTestNetwork, which applies
// the same condition, before it starts a simulator.
std::string prefix() {
    const char* value = std::getenv("OMBRIX_TESTNET");
    if (!value || !*value) throw std::runtime_error("not inside the isolated test network");
    return value;
}

std::string freshLogPath() { return "/tmp/ombrix-sim-" + unix_process::uniqueName() + ".log"; }

} // namespace

std::string hostNamespace(const std::string& host) { return prefix() + "-" + host; }

bool runningUnderWine() { return unix_process::underWine(); }

bool insideTestNetwork() {
    const char* value = std::getenv("OMBRIX_TESTNET");
    return value && *value;
}

SimulatedTerminal::SimulatedTerminal(const std::string& host, std::vector<std::string> arguments)
    : m_logPath(freshLogPath()) {
    std::vector<std::string> command = {"ip",      "netns",      "exec", hostNamespace(host), OMBRIX_SIM_PATH, "--log",
                                        m_logPath, "--lifetime", "300"};
    // The caller's arguments follow the fixed ones, so the log path is in place whatever a test
    // adds.
    command.insert(command.end(), arguments.begin(), arguments.end());
    m_process = unix_process::start(command);
    if (m_process < 0 || !waitForLines("ready", 1)) {
        throw std::runtime_error("the simulator did not start in " + host);
    }
}

SimulatedTerminal::~SimulatedTerminal() {
    unix_process::stop(m_process);
    std::remove(unix_process::localPath(m_logPath).c_str());
}

std::vector<std::string> SimulatedTerminal::logLines() const {
    std::vector<std::string> lines;
    std::ifstream log(unix_process::localPath(m_logPath));
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> SimulatedTerminal::linesStartingWith(const std::string& prefix) const {
    std::vector<std::string> matching;
    for (auto& line : logLines()) {
        // rfind with position 0 tries only the start of the line, so it doesn't search the rest.
        if (line.rfind(prefix, 0) == 0) matching.push_back(line);
    }
    return matching;
}

bool SimulatedTerminal::waitForLines(const std::string& prefix, std::size_t count,
                                     std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Every round reads the whole log again. The check after the loop counts lines that were
    // written during the last sleep.
    while (std::chrono::steady_clock::now() < deadline) {
        if (linesStartingWith(prefix).size() >= count) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return linesStartingWith(prefix).size() >= count;
}

std::string terminalDescription(const std::string& mac, const std::string& ip, const std::string& model) {
    return mac + "," + ip + ",255.255.255.0," + "0.0.0.0," + model + ",10.0.0.5,5051,7,80";
}

long kernelReceiveBufferErrors() {
    std::ifstream snmp(unix_process::localPath("/proc/self/net/snmp"));
    std::string names, values;
    // The kernel writes this table as pairs of lines, names and then values, both beginning with
    // the protocol. Reading two lines at a time keeps them in step, and the inner loop walks both
    // until it reaches the wanted name.
    while (std::getline(snmp, names) && std::getline(snmp, values)) {
        if (names.rfind("Udp:", 0) != 0) continue;
        std::istringstream n(names), v(values);
        std::string name, value;
        while (n >> name && v >> value) {
            if (name == "RcvbufErrors") return std::stol(value);
        }
    }
    return -1;
}

int runCommand(const std::string& command) { return unix_process::run(command); }

bool bringLinkUp(const std::string& device) {
    // 200 tries with 0.05 s between them wait about 10 s at most; grep -x accepts only a line that
    // is exactly "up".
    return runCommand("ip link set " + device + " up && for i in $(seq 200); do grep -qx up /sys/class/net/" + device +
                      "/operstate && exit 0; sleep 0.05; done; exit 1") == 0;
}

} // namespace ombrix::testing
