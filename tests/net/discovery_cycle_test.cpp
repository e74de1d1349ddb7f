// A whole search with the real endpoint, without the window: the listener fills the reply store
// and the acknowledgement queue; closing the endpoint hands the store to this thread.
#include "discovery/device_search.h"
#include "discovery/receive_handler.h"
#include "platform/sockets/socket_udp_endpoint.h"
#include "platform/system.h"
#include "testkit/local_addresses.h"
#include "testkit/scripted_controls.h"
#include "testkit/test_network.h"

#include <gtest/gtest.h>

namespace ombrix::discovery {
namespace {

using testing::SimulatedTerminal;

class DiscoveryWithEndpointTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::insideTestNetwork()) GTEST_SKIP() << "needs the isolated test network";
    }
    const DeviceTable& search() {
        devices.run(addresses, controls);
        return devices.table();
    }

    platform::SocketUdpEndpoint endpoint;
    platform::SleepingPause pause;
    DeviceSearch devices{endpoint, pause, CyclePacing{300, 2}};
    testing::ScriptedControls controls;
    LocalAddressTable addresses = testing::localAddresses({"10.51.1.1", "0.0.0.0", "10.51.2.1"});
};

TEST_F(DiscoveryWithEndpointTest, EveryTerminalIsListedOnceAfterRepeatedCycles) {
    SimulatedTerminal segmentA("ta", {"--count", "300", "--pair"});
    SimulatedTerminal both(
        "t2", {"--duplicate", "--terminal", testing::terminalDescription("00:0E:C6:00:00:02", "10.51.1.20")});
    SimulatedTerminal acks("tb", {"--ack-search", "254"});
    for (int cycle = 0; cycle < 3; ++cycle) {
        EXPECT_EQ(search().deviceCount(), 301) << "cycle " << cycle;
    }
    int failures = 0;
    while (auto ack = devices.acknowledgements().take()) failures += ack->kind == AckKind::Failure;
    EXPECT_EQ(failures, 3);
}

} // namespace
} // namespace ombrix::discovery
