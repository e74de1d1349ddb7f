// ombrix-bench-cycle: real searches in the isolated network (run through tests/run_in_testnet.sh).
//   burst:    2,000 simulated terminals answer one broadcast as fast as they can; rows listed,
//             the drops the program detected, and
//             the kernel's UDP receive-buffer drops in this namespace, over 10 cycles
//   overhead: wall time of a broadcast cycle from two addresses over its fixed waits (2 x 500 ms)
#include "discovery/device_search.h"
#include "platform/sockets/socket_udp_endpoint.h"
#include "platform/system.h"
#include "testkit/local_addresses.h"
#include "testkit/scripted_controls.h"
#include "testkit/test_network.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <sstream>

namespace {

using namespace ombrix;

// The search is built on the endpoint and the pause, so both are declared before it: members are
// made in this order and destroyed in reverse. One object serves all the cycles of a benchmark.
struct Search {
    platform::SocketUdpEndpoint endpoint;
    platform::SleepingPause pause;
    testing::ScriptedControls controls;
    discovery::DeviceSearch search{endpoint, pause};

    int run(const discovery::LocalAddressTable& addresses) {
        search.run(addresses, controls);
        return search.table().deviceCount();
    }
};

// Results are named "burst_..." or, with a label, "LABEL_burst_...".
int burst(const std::string& label) {
    testing::SimulatedTerminal many("ta", {"--count", "2000"});
    Search search;
    const auto addresses = testing::localAddresses({"10.51.1.1"});
    // Starts at the number of terminals simulated above, and min can only lower it. The two
    // figures must change together.
    int worst = 2000;
    long kernelDrops = 0;
    long detected = 0;
    bool told = true;
    for (int cycle = 1; cycle <= 10; ++cycle) {
        // The kernel's figure is a running total, so it is read on both sides of the search and
        // only the difference counts: 120 before and 150 after are 30 drops in this cycle.
        const long before = testing::kernelReceiveBufferErrors();
        const int rows = search.run(addresses);
        const long drops = testing::kernelReceiveBufferErrors() - before;
        const auto lost = search.search.lostAnswers();
        // One cycle without a figure turns the detected total into "n/a" for good, because a sum
        // that lacks a cycle would pass for a full one. A cycle that lost 0 still has a figure.
        told = told && lost.has_value();
        std::printf("burst cycle %2d: %d of 2000 rows, %ld kernel drops, %s detected, buffer granted %d\n", cycle, rows,
                    drops, lost ? std::to_string(*lost).c_str() : "none", search.endpoint.grantedReceiveBuffer());
        worst = std::min(worst, rows);
        kernelDrops += drops;
        detected += lost ? static_cast<long>(*lost) : 0;
    }
    const std::string name = label.empty() ? "burst" : label + "_burst";
    std::printf("RESULT %s_rows_min %d\nRESULT %s_kernel_drops %ld\nRESULT %s_detected_drops %s\n", name.c_str(), worst,
                name.c_str(), kernelDrops, name.c_str(), told ? std::to_string(detected).c_str() : "n/a");
    return 0;
}

int overhead() {
    testing::SimulatedTerminal segmentA("ta");
    testing::SimulatedTerminal segmentB("tb", {"--count", "3", "--base-ip", "10.51.2.100"});
    Search search;
    const auto addresses = testing::localAddresses({"10.51.1.1", "10.51.2.1"});
    std::vector<double> ratios;
    for (int cycle = 1; cycle <= 10; ++cycle) {
        // Taken after the terminals and the search object are set up, so only the search itself is
        // timed.
        const auto start = std::chrono::steady_clock::now();
        const int rows = search.run(addresses);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        // 1000 is the fixed wait in milliseconds, 500 for each of the two addresses above, so 1030
        // ms gives 1.03, or 3% over. Another address in the list needs another 500 here.
        ratios.push_back(took.count() / 1000.0);
        std::printf("overhead cycle %2d: %.1f ms for %d rows, ratio %.4f\n", cycle, took.count(), rows, ratios.back());
    }
    // The 0.0 makes accumulate add as double; an int 0 would cut each partial sum to a whole
    // number.
    std::printf("RESULT overhead_ratio_mean %.4f\nRESULT overhead_ratio_max %.4f\n",
                std::accumulate(ratios.begin(), ratios.end(), 0.0) / static_cast<double>(ratios.size()),
                *std::max_element(ratios.begin(), ratios.end()));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "burst") return burst(argc > 2 ? argv[2] : "");
    if (mode == "overhead") return overhead();
    std::fprintf(stderr, "usage: ombrix-bench-cycle burst [LABEL] | overhead  (inside the isolated network)\n");
    return 2;
}
