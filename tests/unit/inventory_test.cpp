// The start-up inventory of interfaces: address table, report lines, proposed subnet.
#include "discovery/interface_inventory.h"
#include "testkit/doubles.h"
#include "testkit/local_addresses.h"
#include "testkit/report_lines.h"

#include <gtest/gtest.h>

namespace ombrix::discovery {
namespace {

using testing::adapter;
using testing::concat;
using testing::reportBlock;

TEST(InterfaceInventory, OneAdapter) {
    const auto inventory = takeInventory({adapter({{"192.168.1.20", "255.255.255.0"}}, "192.168.1.1")});
    EXPECT_EQ(inventory.addresses.count, 1);
    EXPECT_EQ(inventory.addresses.text(0), "192.168.1.20");
    // The closing empty line belongs to the adapter, not to the address block before it.
    EXPECT_EQ(inventory.reportLines, concat({reportBlock("192.168.1.20", "255.255.255.0", "192.168.1.1"), {""}}));
    EXPECT_EQ(proposeSubnet(inventory.addresses), "192.168.1.0");
}

TEST(InterfaceInventory, TwoAddressesOnOneAdapterShareItsGatewayAndOneClosingLine) {
    const auto inventory =
        takeInventory({adapter({{"10.0.0.5", "255.0.0.0"}, {"172.16.1.2", "255.255.0.0"}}, "10.0.0.1")});
    EXPECT_EQ(inventory.addresses.count, 2);
    EXPECT_EQ(inventory.reportLines, concat({reportBlock("10.0.0.5", "255.0.0.0", "10.0.0.1"),
                                             reportBlock("172.16.1.2", "255.255.0.0", "10.0.0.1"),
                                             {""}}));
}

TEST(InterfaceInventory, DisconnectedAdapterFirstIsKeptButNotProposed) {
    // The unconnected adapter keeps slot 0 of the table, so slot numbers still follow the adapter
    // order and callers must ask `usable` before taking a slot.
    const auto inventory = takeInventory({adapter({{"0.0.0.0", "0.0.0.0"}}), adapter({{"10.1.2.3", "255.0.0.0"}})});
    EXPECT_EQ(inventory.addresses.count, 2);
    EXPECT_EQ(inventory.addresses.text(0), "0.0.0.0");
    EXPECT_FALSE(inventory.addresses.usable(0));
    EXPECT_TRUE(inventory.addresses.usable(1));
    EXPECT_EQ(proposeSubnet(inventory.addresses), "10.1.2.0");
}

TEST(InterfaceInventory, OnlyDisconnectedAdaptersOrNoneProposeNothing) {
    EXPECT_FALSE(proposeSubnet(takeInventory({adapter({{"0.0.0.0", "0.0.0.0"}})}).addresses));
    const auto none = takeInventory({});
    EXPECT_EQ(none.addresses.count, 0);
    EXPECT_TRUE(none.reportLines.empty());
    EXPECT_FALSE(proposeSubnet(none.addresses));
}

TEST(InterfaceInventory, ProposalIsTheFirstUsableAddressWithItsLastPartZero) {
    const std::vector<std::pair<LocalAddressTable, std::string>> cases = {
        {testing::localAddresses({"192.168.1.20"}), "192.168.1.0"},
        {testing::localAddresses({NoAddress, "10.1.2.3", "192.168.1.20"}), "10.1.2.0"},
    };
    for (const auto& [table, proposal] : cases) EXPECT_EQ(proposeSubnet(table), proposal) << proposal;
}

TEST(InterfaceInventory, BeyondSixteenAddressesEveryOneIsReportedAndTheFirstSixteenKept) {
    std::vector<testing::AddressText> twenty;
    for (int i = 1; i <= 20; ++i) twenty.push_back({"10.0.0." + std::to_string(i), "255.0.0.0"});
    // Ten addresses on each adapter keep both under the limit of 16 per adapter, so only the
    // table's own limit comes into play.
    std::vector<platform::Adapter> adapters = {adapter({twenty.begin(), twenty.begin() + 10}),
                                               adapter({twenty.begin() + 10, twenty.end()})};
    auto inventory = takeInventory(adapters);
    EXPECT_EQ(inventory.addresses.count, 16);
    EXPECT_EQ(inventory.addresses.text(15), "10.0.0.16");
    // Each address takes seven report lines and each adapter one closing line: 20 * 7 + 2 = 142.
    EXPECT_EQ(inventory.reportLines.size(), 20u * 7 + 2);

    // An adapter contributes its first 16 addresses; adapters after the 16th are not looked at.
    inventory = takeInventory({adapter(std::vector<testing::AddressText>(18, {"10.9.9.9", "255.0.0.0"}))});
    // Of 18 addresses on one adapter 16 are reported: 16 * 7 + 1 = 113 lines.
    EXPECT_EQ(inventory.reportLines.size(), 16u * 7 + 1);
    inventory = takeInventory(std::vector<platform::Adapter>(17, adapter({{"0.0.0.0", "0.0.0.0"}})));
    // The 17th adapter adds nothing; the other 16 give seven lines and a closing one each, 128 in
    // all.
    EXPECT_EQ(inventory.reportLines.size(), 16u * 8);
}

} // namespace
} // namespace ombrix::discovery
