// A whole search with the real endpoint, without the window: the listener fills the reply store
// and the acknowledgement queue; closing the endpoint hands both to this thread.
#include "discovery/discovery_cycle.h"
#include "discovery/receive_handler.h"
#include "platform/socket_udp_endpoint.h"
#include "tests/support/discovery_doubles.h"
#include "tests/support/test_network.h"

#include <gtest/gtest.h>

namespace ombrix::discovery {
namespace {

using testing::SimulatedTerminal;

class DiscoveryWithEndpointTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::insideTestNetwork()) GTEST_SKIP() << "needs the isolated test network";
        addresses.entries = {"10.51.1.1", "0.0.0.0", "10.51.2.1"};
        addresses.count = 3;
        endpoint.setReceiveHandler([this](protocol::ByteView d) { receiveDatagram(d, replies, acknowledgements); });
        table.writeHeaders();
    }
    void search() {
        table.clearDevices();
        DiscoveryCycle(endpoint, pause, replies, CyclePacing{300, 2}).run(addresses, controls);
        WriteIP(replies, table);
    }

    platform::SocketUdpEndpoint endpoint;
    platform::SleepingPause pause;
    ReplyBuffer replies;
    AcknowledgementQueue acknowledgements;
    DeviceTable table;
    testing::BroadcastControls controls;
    LocalAddressTable addresses;
};

TEST_F(DiscoveryWithEndpointTest, EveryTerminalIsListedOnceAfterRepeatedCycles) {
    SimulatedTerminal segmentA("ta", {"--count", "300", "--pair"});
    SimulatedTerminal both("t2", {"--duplicate", "--terminal", testing::terminalDescription("00:0E:C6:00:00:02", "10.51.1.20")});
    SimulatedTerminal acks("tb", {"--ack-search", "254"});
    for (int cycle = 0; cycle < 3; ++cycle) {
        search();
        EXPECT_EQ(table.deviceCount(), 301) << "cycle " << cycle;
    }
    int failures = 0;
    while (auto text = acknowledgements.take()) failures += *text == AckFailureText;
    EXPECT_EQ(failures, 3);
}

} // namespace
} // namespace ombrix::discovery
