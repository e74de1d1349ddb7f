// The system adapter listing, read in the isolated network's "pc" namespace.
#include "platform/system.h"
#include "testkit/test_network.h"

#include <gtest/gtest.h>

namespace ombrix::platform {
namespace {

using testing::bringLinkUp;
using testing::runCommand;

class AdapterListingTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::insideTestNetwork()) GTEST_SKIP() << "needs the isolated test network";
    }
    // Each call makes a new listing, so a test sees the adapters as its latest command left them.
    std::vector<Adapter> list() { return makeSystemAdapterListing()->list(); }
};

TEST_F(AdapterListingTest, ListsAdaptersInOrderWithoutLoopback) {
    const auto adapters = list();
    // An assertion, not an expectation, because the indexes below need three entries; a listed
    // loopback would make it four.
    ASSERT_EQ(adapters.size(), 3u);
    EXPECT_EQ(adapters[0].name, "pcA");
    ASSERT_EQ(adapters[0].addresses.size(), 1u);
    EXPECT_EQ(protocol::ipv4Text(adapters[0].addresses[0].address), "10.51.1.1");
    EXPECT_EQ(protocol::ipv4Text(adapters[0].addresses[0].mask), "255.255.255.0");
    EXPECT_FALSE(adapters[0].gateway) << "no default route";
    EXPECT_EQ(protocol::ipv4Text(adapters[1].addresses[0].address), "10.51.2.1");
    EXPECT_EQ(adapters[2].name, "pcC");
    EXPECT_TRUE(adapters[2].addresses.empty()) << "an adapter without an address has none";
}

TEST_F(AdapterListingTest, SecondAddressDefaultRouteAndDownAdapter) {
    // Joined by &&, so 0 means that all three changes took effect.
    ASSERT_EQ(runCommand("ip addr add 10.51.1.2/16 dev pcA && ip route add default via 10.51.2.254 dev pcB && "
                         "ip link set pcC down"),
              0);
    const auto adapters = list();
    // Undone before the checks, so a failed assertion below cannot leave the changes to later
    // tests. The semicolon lets the route go even if deleting the address fails.
    runCommand("ip addr del 10.51.1.2/16 dev pcA; ip route del default");
    EXPECT_TRUE(bringLinkUp("pcC"));

    ASSERT_EQ(adapters.size(), 3u);
    ASSERT_EQ(adapters[0].addresses.size(), 2u);
    EXPECT_EQ(protocol::ipv4Text(adapters[0].addresses[1].address), "10.51.1.2");
    // The /16 belongs to the second address alone, so masks have to be read per address, not per
    // adapter.
    EXPECT_EQ(protocol::ipv4Text(adapters[0].addresses[1].mask), "255.255.0.0");
    EXPECT_FALSE(adapters[0].gateway) << "no default route";
    // The default route leaves by pcB, so its gateway belongs to that adapter and pcA stays
    // without one.
    EXPECT_EQ(adapters[1].gateway, protocol::parseIpv4("10.51.2.254"));
    EXPECT_TRUE(adapters[2].addresses.empty()) << "a down adapter has no address";
}

// Unlike pcC, pcB has an address while up, and Linux keeps an IPv4 address configured on a downed
// link. The listing must therefore leave it out itself, yet still keep the adapter in second
// place.
TEST_F(AdapterListingTest, AdapterTakenDownIsListedAsDisconnected) {
    ASSERT_EQ(runCommand("ip link set pcB down"), 0);
    const auto adapters = list();
    EXPECT_TRUE(bringLinkUp("pcB"));
    ASSERT_EQ(adapters.size(), 3u);
    EXPECT_TRUE(adapters[1].addresses.empty()) << "a down adapter has no address";
}

} // namespace
} // namespace ombrix::platform
