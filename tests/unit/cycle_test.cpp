// The sending half of a search, without sockets or real time.
#include "discovery/discovery_cycle.h"
#include "testkit/doubles.h"
#include "testkit/local_addresses.h"
#include "testkit/scripted_controls.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace ombrix::discovery {
namespace {

using testing::RecordingEndpoint;
using testing::RecordingPause;
using testing::ScriptedControls;
using Calls = std::vector<std::string>;

// A run builds a fresh cycle over these doubles, so whatever passes from one run to the next
// within a test lives in the doubles.
class CycleTest : public ::testing::Test {
protected:
    void run() { DiscoveryCycle(endpoint, pause, replies).run(addresses, controls); }

    // Two usable addresses with an unusable one between them, so work done per address shows up
    // twice in the expectations.
    LocalAddressTable addresses = testing::localAddresses({"10.0.0.1", "0.0.0.0", "10.0.1.1"});
    RecordingEndpoint endpoint;
    RecordingPause pause;
    ReplyBuffer replies;
    ScriptedControls controls;
};

TEST_F(CycleTest, BroadcastFromEveryUsableAddressWithHalfASecondEach) {
    run();
    EXPECT_EQ(endpoint.calls,
              (Calls{"open 10.0.0.1", "broadcast 20 5051", "close", "open 10.0.1.1", "broadcast 20 5051", "close"}));
    EXPECT_EQ(pause.pauses, (std::vector<int>{500, 500}));
    // The progress is set to 0 once even though a broadcast has no sweep to show.
    EXPECT_EQ(controls.positions, (std::vector<int>{0}));
    EXPECT_EQ(controls.eventRounds, 0);
}

TEST_F(CycleTest, ClosesAnOpenEndpointAndEmptiesTheRepliesFirst) {
    endpoint.open();
    // Forgets the setup's own open, so front() below is the first thing the run did.
    endpoint.calls.clear();
    protocol::Bytes record(512, 0);
    replies.append(record);
    // The count is checked inside the open call because a check after the run could not tell
    // whether the emptying came before or after it.
    endpoint.onCall = [&](const std::string& call) {
        if (call.starts_with("open")) {
            EXPECT_EQ(replies.fillCount(), 0u);
        }
    };
    run();
    EXPECT_EQ(endpoint.calls.front(), "close");
}

TEST_F(CycleTest, NoUsableAddressSendsNothing) {
    addresses = testing::localAddresses({"0.0.0.0"});
    run();
    EXPECT_TRUE(endpoint.calls.empty());
    // The entries stay in the table; a count of zero alone must keep them from being used.
    addresses.count = 0;
    run();
    EXPECT_TRUE(endpoint.calls.empty());
}

TEST_F(CycleTest, SpecificTargetsAreSentOnceFromEachAddress) {
    controls.specific = true;
    // A leading $ marks a hexadecimal part: $C0 is 12 * 16 + 0 = 192. Each target is expected
    // twice, once from each usable address.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"192.168.0.66", "192.168.0.66"},    {"10.0.0.100", "10.0.0.100"},
        {"192.168.000.010", "192.168.0.10"}, // decimal, never octal
        {"192.168.0.00", "192.168.0.0"},     // does not end in ".0": one request, no sweep
        {"$C0.168.0.1", "192.168.0.1"},
    };
    for (const auto& [target, host] : cases) {
        endpoint.calls.clear();
        controls.target = target;
        run();
        EXPECT_EQ(endpoint.callsStartingWith("send"), (Calls{"send " + host + " 20 5051", "send " + host + " 20 5051"}))
            << target;
    }
}

TEST_F(CycleTest, SweepSendsHostsOneTo255InOrderPacedAndShowsProgress) {
    controls.specific = true;
    controls.target = "192.168.000.0";
    // With a single address each host appears once, so the index h - 1 below stands for host h.
    addresses.count = 1;
    std::vector<int> positionsAtSend;
    // Notes the progress at the moment of sending. Host h must find it at h already, so the
    // position is set before the datagram goes out.
    endpoint.onCall = [&](const std::string& call) {
        if (call.starts_with("send")) positionsAtSend.push_back(controls.position);
    };
    run();
    const auto sends = endpoint.callsStartingWith("send");
    ASSERT_EQ(sends.size(), 255u);
    for (int h = 1; h <= 255; ++h) {
        EXPECT_EQ(sends[static_cast<std::size_t>(h - 1)], "send 192.168.0." + std::to_string(h) + " 20 5051");
        EXPECT_EQ(positionsAtSend[static_cast<std::size_t>(h - 1)], h);
    }
    EXPECT_EQ(controls.eventRounds, 255);
    // Recorded, not waited for: 255 pauses of 100 ms would take 25.5 seconds. The closing 500
    // comes once, after the sweep.
    EXPECT_EQ(std::count(pause.pauses.begin(), pause.pauses.end(), 100), 255);
    EXPECT_EQ(pause.pauses.back(), 500);
    // The bar reaches 255 and only then falls back to 0, the last position set.
    EXPECT_EQ(controls.positions[controls.positions.size() - 2], 255);
    EXPECT_EQ(controls.position, 0);
}

TEST_F(CycleTest, StopEndsTheSweepAfterTheCurrentHostAndLaterAddressesSendHostOneOnly) {
    controls.specific = true;
    controls.target = "192.168.0.0";
    // The stop comes through an event round, as a click would. Ten hosts from the first address
    // and one from the second make 11 sends.
    controls.onEvents = [&] {
        if (controls.position == 10) controls.running = false;
    };
    run();
    const auto sends = endpoint.callsStartingWith("send");
    ASSERT_EQ(sends.size(), 11u);
    EXPECT_EQ(sends[9], "send 192.168.0.10 20 5051");
    // The second address still sends host 1, because a host goes out before the stop takes effect.
    EXPECT_EQ(sends[10], "send 192.168.0.1 20 5051");
    // Call 0 is the first open and calls 1 to 10 are the sends, so the close is call 11.
    EXPECT_EQ(endpoint.calls[11], "close");
    EXPECT_EQ(endpoint.calls[12], "open 10.0.1.1");
    EXPECT_EQ(pause.pauses.back(), 500);
}

TEST_F(CycleTest, AnEndpointErrorEndsTheCycleAtOnceAndKeepsTheProgress) {
    controls.specific = true;
    controls.target = "192.168.0.0";
    endpoint.failOn = "send";
    endpoint.failAt = 7;
    EXPECT_THROW(run(), platform::SocketError);
    // The seventh send fails after its position was set, and the reset to 0 at the end of a sweep
    // is not reached.
    EXPECT_EQ(controls.position, 7);
    EXPECT_TRUE(endpoint.isOpen());
    EXPECT_TRUE(endpoint.callsStartingWith("open 10.0.1.1").empty());

    endpoint.failOn.clear();
    controls.specific = false;
    endpoint.calls.clear();
    run();
    EXPECT_EQ(endpoint.calls.front(), "close"); // the next cycle closes what the failed one left open
}

TEST_F(CycleTest, ModeAndTargetAreReadAgainForEveryAddress) {
    controls.specific = true;
    controls.target = "10.0.0.7";
    // Switches to broadcast during the first address's send; only the second address sees the
    // change.
    endpoint.onCall = [&](const std::string& call) {
        if (call.starts_with("send")) controls.specific = false;
    };
    run();
    EXPECT_EQ(endpoint.calls, (Calls{"open 10.0.0.1", "send 10.0.0.7 20 5051", "close", "open 10.0.1.1",
                                     "broadcast 20 5051", "close"}));
}

TEST_F(CycleTest, ATargetEditedIntoNoAddressDuringTheSearchIsNeverSentTo) {
    controls.specific = true;
    controls.target = "10.0.0.7";
    endpoint.onCall = [&](const std::string& call) {
        if (call.starts_with("send")) controls.target = "10.0.0.x";
    };
    // The second address reads the edited text and the cycle throws before sending, so the first
    // address's send stays the only one.
    EXPECT_THROW(run(), std::invalid_argument);
    EXPECT_EQ(endpoint.callsStartingWith("send"), Calls{"send 10.0.0.7 20 5051"});
}

} // namespace
} // namespace ombrix::discovery
