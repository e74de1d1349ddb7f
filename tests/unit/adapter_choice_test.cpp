// Which addresses --from and --skip leave to a search, and what `ombrix interfaces` says of the rest.
#include "session/adapter_choice.h"
#include "testkit/doubles.h"

#include <gtest/gtest.h>

namespace ombrix::session {
namespace {

platform::Adapter named(std::string name, platform::Adapter adapter) {
    adapter.name = std::move(name);
    return adapter;
}

// The expected lists below depend on this order. An adapter without a usable address still takes
// one entry, so these three give four: two for eth0 and one for each of the others.
const std::vector<platform::Adapter> Adapters = {
    named("eth0", testing::adapter({{"10.51.1.1", "255.255.255.0"}, {"10.51.9.1", "255.255.255.0"}}, "10.51.1.254")),
    named("Wi-Fi 2", testing::adapter({{"192.168.5.20", "255.255.255.0"}})),
    named("vpn0", testing::adapter({{"0.0.0.0", "0.0.0.0"}})),
};

std::vector<AddressUse> uses(const AdapterChoice& choice) {
    std::vector<AddressUse> all;
    for (const auto& use : addressUses(Adapters, choice)) all.push_back(use.use);
    return all;
}

TEST(AdapterChoice, FromNamesAdaptersOrAddressesAndSkipLeavesThemOut) {
    using enum AddressUse;
    struct Case {
        AdapterChoice choice;
        std::vector<AddressUse> uses; // eth0's two addresses, Wi-Fi 2's, vpn0's none
    };
    const Case cases[] = {
        {{}, {Used, Used, Used, NoAddress}},
        {{{"eth0"}, {}}, {Used, Used, NotNamed, NoAddress}},
        {{{"10.51.9.1", "Wi-Fi 2"}, {}}, {NotNamed, Used, Used, NoAddress}},
        {{{}, {"Wi-Fi 2"}}, {Used, Used, Skipped, NoAddress}},
        {{{"eth0"}, {"10.51.1.1"}}, {Skipped, Used, NotNamed, NoAddress}},
        {{{"ETH0"}, {}}, {NotNamed, NotNamed, NotNamed, NoAddress}}, // names as the system shows them
    };
    for (const auto& c : cases) EXPECT_EQ(uses(c.choice), c.uses);
}

TEST(AdapterChoice, ASearchGetsOnlyTheChosenAddresses) {
    // Adapters left with no chosen address disappear from the result, so only eth0 remains, with
    // one of its two addresses.
    const auto chosen = chosenAdapters(Adapters, {{"eth0"}, {"10.51.9.1"}});
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].name, "eth0");
    ASSERT_EQ(chosen[0].addresses.size(), 1u);
    EXPECT_EQ(protocol::ipv4Text(chosen[0].addresses[0].address), "10.51.1.1");
    // Dropping an address leaves the adapter's gateway as it was.
    EXPECT_EQ(chosen[0].gateway, Adapters[0].gateway);
    EXPECT_EQ(chosenAdapters(Adapters, {}).size(), Adapters.size()) << "no choice: every adapter as listed";
    EXPECT_EQ(unmatchedItems(Adapters, {{"eth9", "eth0"}, {"10.51.1.7"}}),
              (std::vector<std::string>{"eth9", "10.51.1.7"}));
}

} // namespace
} // namespace ombrix::session
