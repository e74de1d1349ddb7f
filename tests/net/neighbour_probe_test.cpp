// The system's neighbour probe in the isolated network: a host's address is taken, an unused one
// is free, and the assignment never takes as free an address it could not ask about.
#include "platform/system.h"
#include "session/address_assignment.h"
#include "testkit/test_network.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace ombrix::platform {
namespace {

class NeighbourProbeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::insideTestNetwork()) GTEST_SKIP() << "needs the isolated test network";
    }
    std::unique_ptr<NeighbourProbe> probe = makeSystemNeighbourProbe();
};

// Wine has no SendARP: there every address must come back unknown, never free.
bool probeUnsupported(const std::vector<NeighbourResult>& results) {
    if (!testing::runningUnderWine()) return false;
    for (const auto& result : results) {
        if (result.answer != NeighbourAnswer::Unknown) return false;
    }
    return true;
}

TEST_F(NeighbourProbeTest, AHostOnTheSegmentAnswersAndAnUnusedAddressStaysSilent) {
    // ta holds 10.51.1.10 and t2 10.51.2.20; nothing holds 10.51.1.77 or 10.51.2.77; no adapter
    // reaches 192.0.2.1 (there is no default route), so the system cannot ask for it. A host that
    // answered for 10.51.1.99 lately has left: its entry is stale, and confirming it outlasts the wait.
    if (!testing::runningUnderWine()) {
        ASSERT_EQ(testing::runCommand("ip neigh replace 10.51.1.99 dev pcA lladdr 02:00:00:00:00:99 nud stale"), 0);
    }
    // Asked together, not one after the other: at some moment the system is asking for both unused
    // addresses at once (it takes three seconds to give up on each).
    std::atomic<bool> probing{true};
    std::atomic<bool> together{false};
    std::thread watcher;
    if (!testing::runningUnderWine()) {
        watcher = std::thread([&] {
            for (int i = 0; i < 5'000 && probing && !together; ++i) {
                together = testing::runCommand("ip neigh show 10.51.1.77 dev pcA | grep -q INCOMPLETE && "
                                               "ip neigh show 10.51.2.77 dev pcB | grep -q INCOMPLETE") == 0;
            }
        });
    }
    const auto results = probe->probe(
        {{10, 51, 1, 10}, {10, 51, 1, 77}, {10, 51, 2, 20}, {10, 51, 2, 77}, {192, 0, 2, 1}, {10, 51, 1, 99}});
    probing = false;
    if (watcher.joinable()) watcher.join();
    ASSERT_EQ(results.size(), 6u);
    EXPECT_EQ(results[4].answer, NeighbourAnswer::Unknown);
    if (probeUnsupported(results)) GTEST_SKIP() << "this system cannot ask its segments: " << results[0].detail;
    EXPECT_EQ(results[0].answer, NeighbourAnswer::Answered) << results[0].detail;
    EXPECT_EQ(results[0].detail.find(' '), 2u) << "the MAC that answered: " << results[0].detail;
    EXPECT_EQ(results[5].answer, NeighbourAnswer::Answered) << "taken while unconfirmed: " << results[5].detail;
    EXPECT_EQ(results[5].detail, "02 00 00 00 00 99, lately");
    EXPECT_EQ(results[1].answer, NeighbourAnswer::Silent) << results[1].detail;
    EXPECT_EQ(results[2].answer, NeighbourAnswer::Answered) << results[2].detail;
    EXPECT_EQ(results[3].answer, NeighbourAnswer::Silent) << results[3].detail;
    EXPECT_TRUE(together) << "asked together, not one after the other";
}

TEST_F(NeighbourProbeTest, TheAssignmentSkipsATakenAddressAndNeverAssumesAnUnaskedOneFree) {
    const auto adapters = makeSystemAdapterListing()->list();
    const session::Inventory nobody;
    const protocol::MacAddress mac{0x02, 0, 0, 0, 1, 1};
    session::AssignRequest request{{{10, 51, 1, 10}, {10, 51, 1, 12}}, {255, 255, 255, 0}, {10, 51, 1, 254}, {mac}, {}};
    const auto onSegment = session::assignAddresses(request, nobody, adapters, *probe);
    if (testing::runningUnderWine() && onSegment.entries.empty()) {
        for (const auto& passed : onSegment.passed) EXPECT_EQ(passed.why, session::PassedOver::ProbeFailed);
    } else {
        ASSERT_EQ(onSegment.entries.size(), 1u);
        EXPECT_EQ(std::get<protocol::Ipv4>(*onSegment.entries[0].given[config::Setting::Ip]),
                  (protocol::Ipv4{10, 51, 1, 11}));
        ASSERT_EQ(onSegment.passed.size(), 1u);
        EXPECT_EQ(onSegment.passed[0].why, session::PassedOver::Answered);
    }

    request.range = {{172, 30, 9, 10}, {172, 30, 9, 11}}; // tf's subnet: on the wire, but none of the PC's
    const auto offSubnet = session::assignAddresses(request, nobody, adapters, *probe);
    EXPECT_TRUE(offSubnet.entries.empty());
    EXPECT_EQ(offSubnet.withoutAddress, 1u);
    ASSERT_EQ(offSubnet.passed.size(), 2u);
    for (const auto& passed : offSubnet.passed) EXPECT_EQ(passed.why, session::PassedOver::Unprobeable);
}

// With its table busy (over all the PC's namespaces) the kernel drops a failed entry at its next
// collection, which may come before the probe reads the table again. Here every failed entry is
// flushed as soon as it shows: the failure is still told as silence, and a host still answers.
TEST_F(NeighbourProbeTest, AFailedEntryDroppedAtOnceIsStillSilence) {
    if (testing::runningUnderWine()) GTEST_SKIP() << "the Linux neighbour table";
    std::atomic<bool> probing{true};
    std::thread collector([&] {
        for (int i = 0; i < 5'000 && probing; ++i) testing::runCommand("ip neigh flush dev pcA nud failed");
    });
    const auto results = probe->probe({{10, 51, 1, 77}, {10, 51, 1, 78}, {10, 51, 1, 10}});
    probing = false;
    collector.join();
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].answer, NeighbourAnswer::Silent) << results[0].detail;
    EXPECT_EQ(results[1].answer, NeighbourAnswer::Silent) << results[1].detail;
    EXPECT_EQ(results[2].answer, NeighbourAnswer::Answered) << results[2].detail;
}

// Entries that say nothing of an address now: a failure on a second adapter of the same subnet
// (the route leaves by the first), and a failure from before on the route's own adapter when the
// probe's datagram never left (a firewall drops it, so the system is not made to ask). A host
// that answers only the system's second request is found, and the unasked address is unknown.
class StaleFailuresTest : public NeighbourProbeTest {
protected:
    void SetUp() override {
        NeighbourProbeTest::SetUp();
        if (IsSkipped()) return;
        if (testing::runningUnderWine()) GTEST_SKIP() << "the Linux neighbour table";
        const std::string t2 = "ip netns exec " + testing::hostNamespace("t2") + " ";
        m_undo = {"ip link del pcD", "nft delete table inet ombrixprobe", t2 + "ip addr del 10.51.1.105/24 dev ethA",
                  t2 + "ip addr del 10.51.1.106/24 dev ethA"};
        ASSERT_EQ(testing::runCommand("ip link add pcD type veth peer name pcDx && ip link set pcD up && "
                                      "ip link set pcDx up && ip addr add 10.51.1.3/24 dev pcD noprefixroute && "
                                      "ip route add 10.51.1.0/24 dev pcD metric 500"),
                  0);
        ASSERT_EQ(testing::runCommand("ip neigh replace 10.51.1.105 dev pcD nud failed && "
                                      "ip neigh replace 10.51.1.106 dev pcA nud failed"),
                  0);
        ASSERT_EQ(testing::runCommand(t2 + "ip addr add 10.51.1.106/24 dev ethA"), 0);
        ASSERT_EQ(testing::runCommand("nft add table inet ombrixprobe && nft add chain inet ombrixprobe out "
                                      "'{ type filter hook output priority 0; }' && nft add rule inet ombrixprobe "
                                      "out ip daddr 10.51.1.106 udp dport 9 drop"),
                  0);
        std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the entries are from before
        m_t2 = t2;
    }
    void TearDown() override {
        for (const auto& command : m_undo) testing::runCommand(command + " 2>/dev/null");
    }
    std::string m_t2;
    std::vector<std::string> m_undo;
};

TEST_F(StaleFailuresTest, AFailureFromBeforeOrOnAnotherAdapterIsNotSilence) {
    auto asking = std::async(std::launch::async, [&] { return probe->probe({{10, 51, 1, 105}, {10, 51, 1, 106}}); });
    // The host at .105 comes after the system's first request (its entry is being resolved), in
    // time for a later one.
    bool asked = false;
    for (int i = 0; i < 2'000 && !asked; ++i) {
        asked = testing::runCommand("ip neigh show 10.51.1.105 dev pcA | grep -q INCOMPLETE") == 0;
    }
    ASSERT_TRUE(asked) << "the system never asked for 10.51.1.105";
    ASSERT_EQ(testing::runCommand(m_t2 + "ip addr add 10.51.1.105/24 dev ethA"), 0);
    const auto results = asking.get();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].answer, NeighbourAnswer::Answered) << "10.51.1.105: " << results[0].detail;
    EXPECT_EQ(results[1].answer, NeighbourAnswer::Unknown) << "10.51.1.106 was never asked";
    EXPECT_EQ(results[1].detail.rfind("could not be asked: ", 0), 0u) << results[1].detail;
}

} // namespace
} // namespace ombrix::platform
