// ombrix-bench-cycle: real searches in the isolated network (run through tests/run_in_testnet.sh).
//   burst:    2,000 simulated terminals answer one broadcast as fast as they can; rows listed and
//             the kernel's UDP receive-buffer drops in this namespace, over 10 cycles
//   overhead: wall time of a broadcast cycle from two addresses over its fixed waits (2 x 500 ms)
#include "discovery/discovery_cycle.h"
#include "discovery/receive_handler.h"
#include "platform/socket_udp_endpoint.h"
#include "tests/support/discovery_doubles.h"
#include "tests/support/test_network.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <sstream>

namespace {

using namespace ombrix;

// The "Udp: ... RcvbufErrors" counter of this network namespace.
long receiveBufferErrors() {
    std::ifstream snmp("/proc/self/net/snmp");
    std::string names, values;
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

struct Search {
    platform::SocketUdpEndpoint endpoint;
    platform::SleepingPause pause;
    discovery::ReplyBuffer replies;
    testing::IgnoredAcknowledgements acknowledgements;
    testing::BroadcastControls controls;

    Search() {
        endpoint.setReceiveHandler([this](protocol::ByteView d) { receiveDatagram(d, replies, acknowledgements); });
    }
    int run(const discovery::LocalAddressTable& addresses) {
        discovery::DeviceTable table;
        table.writeHeaders();
        discovery::DiscoveryCycle(endpoint, pause, replies).run(addresses, controls);
        discovery::WriteIP(replies, table);
        return table.deviceCount();
    }
};

discovery::LocalAddressTable addressTable(std::initializer_list<const char*> addresses) {
    discovery::LocalAddressTable table;
    for (const char* a : addresses) table.entries[static_cast<std::size_t>(table.count++)] = a;
    return table;
}

int burst() {
    testing::SimulatedTerminal many("ta", {"--count", "2000"});
    Search search;
    const auto addresses = addressTable({"10.51.1.1"});
    int worst = 2000;
    long totalDrops = 0;
    for (int cycle = 1; cycle <= 10; ++cycle) {
        const long before = receiveBufferErrors();
        const int rows = search.run(addresses);
        const long drops = receiveBufferErrors() - before;
        std::printf("burst cycle %2d: %d of 2000 rows, %ld kernel drops\n", cycle, rows, drops);
        worst = std::min(worst, rows);
        totalDrops += drops;
    }
    std::printf("RESULT burst_rows_min %d\nRESULT burst_kernel_drops %ld\n", worst, totalDrops);
    return 0;
}

int overhead() {
    testing::SimulatedTerminal segmentA("ta");
    testing::SimulatedTerminal segmentB("tb", {"--count", "3", "--base-ip", "10.51.2.100"});
    Search search;
    const auto addresses = addressTable({"10.51.1.1", "10.51.2.1"});
    std::vector<double> ratios;
    for (int cycle = 1; cycle <= 10; ++cycle) {
        const auto start = std::chrono::steady_clock::now();
        const int rows = search.run(addresses);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        ratios.push_back(took.count() / 1000.0);
        std::printf("overhead cycle %2d: %.1f ms for %d rows, ratio %.4f\n", cycle, took.count(), rows, ratios.back());
    }
    std::printf("RESULT overhead_ratio_mean %.4f\nRESULT overhead_ratio_max %.4f\n",
                std::accumulate(ratios.begin(), ratios.end(), 0.0) / static_cast<double>(ratios.size()),
                *std::max_element(ratios.begin(), ratios.end()));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "burst") return burst();
    if (mode == "overhead") return overhead();
    std::fprintf(stderr, "usage: ombrix-bench-cycle burst|overhead (inside the isolated network)\n");
    return 2;
}
