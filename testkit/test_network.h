#pragma once
// Helpers for programs that run inside the isolated network's "pc" namespace (tests/run_in_testnet.sh):
// simulated terminals started in the terminal namespaces, and their logs.
#include <chrono>
#include <string>
#include <vector>

namespace ombrix::testing {

// The namespace of a host of the isolated network: "pc", "ta", "tb", "tf" or "t2".
std::string hostNamespace(const std::string& host);
bool insideTestNetwork();
// A Windows test program under Wine, which differs from Windows where Wine cannot follow it.
bool runningUnderWine();

class SimulatedTerminal {
public:
    // Starts the simulator in the host's namespace and waits until it listens.
    SimulatedTerminal(const std::string& host, std::vector<std::string> arguments = {});
    ~SimulatedTerminal();
    SimulatedTerminal(const SimulatedTerminal&) = delete;
    SimulatedTerminal& operator=(const SimulatedTerminal&) = delete;

    std::vector<std::string> logLines() const;
    // Log lines that begin with `prefix`, e.g. "search from ".
    std::vector<std::string> linesStartingWith(const std::string& prefix) const;
    // Waits (bounded) until at least `count` such lines are logged.
    bool waitForLines(const std::string& prefix, std::size_t count,
                      std::chrono::milliseconds limit = std::chrono::seconds(5)) const;

private:
    std::string m_logPath;
    long long m_process = -1;
};

// A description for --terminal with the given MAC (aa:bb:...) and address; other fields fixed.
std::string terminalDescription(const std::string& mac, const std::string& ip, const std::string& model = "OT-100");

// The "Udp: RcvbufErrors" counter of this program's network namespace: datagrams the kernel
// dropped for want of receive-buffer room, over all sockets; -1 where it cannot be read.
long kernelReceiveBufferErrors();

// Runs a shell command (for "ip ..." changes to the network during a test); returns its exit code.
int runCommand(const std::string& command);
// Brings an adapter of this namespace up and waits (bounded) until the kernel carries traffic on
// it: "up" alone leaves the link without its queue until the kernel's link watch has run, which on
// a busy machine takes a second or more; datagrams sent before then are dropped.
bool bringLinkUp(const std::string& device);

} // namespace ombrix::testing
