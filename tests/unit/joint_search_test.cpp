// The search from every local address at once: all endpoints open before the first request
// leaves, one wait for the answers whatever the number of addresses, each answer kept with the
// address it came to, and an error that closes every endpoint.
#include "discovery/joint_search.h"
#include "discovery/target_check.h"
#include "testkit/answers.h"
#include "testkit/doubles.h"
#include "testkit/local_addresses.h"

#include <gtest/gtest.h>

namespace ombrix::discovery {
namespace {

using namespace ombrix::testing;

// A search over three usable addresses and one empty slot, with every endpoint call and pause
// recorded. The search is built on `endpoints` and `pause`, so both must stay declared before it.
// Of the two times given, 700 is the wait for answers and 100 the pause after each host of a
// sweep.
struct JointRig {
    RecordingEndpointMaker endpoints;
    RecordingPause pause;
    JointSearch search{endpoints, pause, {700, 100}};
    LocalAddressTable addresses = localAddresses({"10.0.0.1", NoAddress, "10.0.1.1", "10.0.2.1"});

    // Matches the text anywhere in a call, not just at its start, so ": open" finds the opening of
    // whichever address. With no match it returns the number of calls, one past the last index.
    std::size_t firstCall(const std::string& prefix) const {
        for (std::size_t i = 0; i < endpoints.calls.size(); ++i) {
            if (endpoints.calls[i].find(prefix) != std::string::npos) return i;
        }
        return endpoints.calls.size();
    }
    std::size_t lastCall(const std::string& prefix) const {
        // Starting from the size makes a missing call compare as later than every real one, so an
        // order check such as "last open before first broadcast" fails when nothing was opened.
        std::size_t last = endpoints.calls.size();
        for (std::size_t i = 0; i < endpoints.calls.size(); ++i) {
            if (endpoints.calls[i].find(prefix) != std::string::npos) last = i;
        }
        return last;
    }
    std::size_t count(const std::string& prefix) const {
        std::size_t n = 0;
        for (const auto& call : endpoints.calls) n += call.find(prefix) != std::string::npos;
        return n;
    }
};

TEST(JointSearch, OpensEveryAddressBeforeSendingWaitsOnceAndKeepsTheAddressOfEachAnswer) {
    JointRig rig;
    rig.endpoints.answersTo["10.0.0.1"] = {searchAnswer(1, {10, 0, 0, 9})};
    rig.endpoints.answersTo["10.0.1.1"] = {searchAnswer(2, {10, 0, 1, 9}), searchAnswer(1, {10, 0, 0, 9})};
    rig.endpoints.answersTo["10.0.2.1"] = {searchAnswer(3, {10, 0, 2, 9})};
    rig.endpoints.lostAt["10.0.1.1"] = 2;
    rig.endpoints.lostAt["10.0.2.1"] = 1;
    rig.search.run(rig.addresses, "");

    // Three, not four: the empty slot in the table opens nothing.
    EXPECT_EQ(rig.count(": open"), 3u);
    EXPECT_EQ(rig.count(": broadcast 20 5051"), 3u);
    EXPECT_LT(rig.lastCall(": open"), rig.firstCall(": broadcast"));
    EXPECT_EQ(rig.pause.pauses, (std::vector<int>{700}));
    EXPECT_EQ(rig.count(": close"), 3u);
    EXPECT_GT(rig.firstCall(": close"), rig.lastCall(": broadcast"));

    const auto& devices = rig.search.table().devices();
    ASSERT_EQ(devices.size(), 3u);
    const std::vector<std::pair<std::uint8_t, std::string>> expected = {
        {1, "10.0.0.1"}, {2, "10.0.1.1"}, {3, "10.0.2.1"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(devices[i].record.mac[5], expected[i].first);
        EXPECT_EQ(devices[i].source.localAddress, expected[i].second);
    }
    EXPECT_FALSE(devices[0].answeredDifferently()); // the same answer through two adapters
    EXPECT_EQ(devices[0].alsoFrom, std::vector<std::string>{"10.0.1.1"}) << "both kept: where it can be reached";
    EXPECT_TRUE(devices[0].answeredThrough("10.0.1.1"));
    EXPECT_FALSE(devices[1].answeredThrough("10.0.0.1"));
    // The losses of all endpoints are added up: 2 + 1.
    EXPECT_EQ(rig.search.lostAnswers(), 3u);
}

TEST(JointSearch, OneMacWithTwoSettingsIsMarkedAndASystemThatCannotTellLossMakesItUnknown) {
    JointRig rig;
    rig.endpoints.answersTo["10.0.0.1"] = {searchAnswer(1, {10, 0, 0, 9})};
    rig.endpoints.answersTo["10.0.2.1"] = {searchAnswer(1, {10, 0, 2, 9})};
    rig.endpoints.lostAt["10.0.1.1"] = std::nullopt;
    rig.search.run(rig.addresses, "");
    const auto& devices = rig.search.table().devices();
    ASSERT_EQ(devices.size(), 1u);
    ASSERT_TRUE(devices[0].answeredDifferently());
    EXPECT_EQ(devices[0].differingAnswers[0].localAddress, "10.0.2.1");
    // One endpoint that cannot tell makes the whole sum unknown; a partial sum would pass for a
    // complete count.
    EXPECT_EQ(rig.search.lostAnswers(), std::nullopt);
}

TEST(JointSearch, ASweepSendsEachHostFromEveryAddressThenWaitsOnce) {
    JointRig rig;
    std::vector<int> hosts;
    // A last part of zero asks for a sweep. The first callback hears each host number; the second,
    // left empty here, could abandon the sweep.
    rig.search.run(rig.addresses, "10.0.9.0", {[&](int host) { hosts.push_back(host); }, {}});
    ASSERT_EQ(hosts.size(), 255u);
    EXPECT_EQ(hosts.front(), 1);
    EXPECT_EQ(hosts.back(), 255);
    EXPECT_EQ(rig.count(": send 10.0.9.1 20 5051"), 3u);
    EXPECT_EQ(rig.count(": send 10.0.9.255 20 5051"), 3u);
    EXPECT_EQ(rig.count(": send "), 3u * 255u);
    // One short pause per host, not per host and address, then the single long wait: 255 times 100
    // and once 700.
    std::vector<int> expected(255, 100);
    expected.push_back(700);
    EXPECT_EQ(rig.pause.pauses, expected);
}

TEST(JointSearch, ASweepAbandonedSendsNothingMoreButStillWaitsForWhatWasAsked) {
    JointRig rig;
    int sent = 0;
    // The second callback turns true once host 4 has been reported, so hosts 1 to 4 leave from
    // three addresses each, 12 sends, and host 5 never does.
    rig.search.run(rig.addresses, "10.0.9.0", {[&](int host) { sent = host; }, [&] { return sent == 4; }});
    EXPECT_EQ(rig.count(": send "), 3u * 4u);
    EXPECT_EQ(rig.count(": close"), 3u);
}

TEST(JointSearch, OneHostIsAskedFromEveryAddressByItsDecimalValue) {
    JointRig rig;
    // The leading zero does not make the last part octal: 010 is ten, not eight. Being nonzero, it
    // also means one host and no sweep.
    rig.search.run(rig.addresses, "10.0.1.010");
    EXPECT_EQ(rig.count(": send 10.0.1.10 20 5051"), 3u);
    EXPECT_EQ(rig.count(": send "), 3u);
}

TEST(JointSearch, AnAddressWhoseEndpointFailsDropsOnlyItsOwnAnswers) {
    struct Case {
        const char* failOn;
        const char* target;
    };
    // Opening fails (the address went before the search), the broadcast fails, or a sweep's
    // send fails halfway (the cable came out during it).
    for (const Case c :
         {Case{"10.0.1.1: open", ""}, Case{"10.0.1.1: broadcast", ""}, Case{"10.0.1.1: send 10.0.0.100", "10.0.0.0"}}) {
        // A new rig for each case, so that calls and failures of one case cannot count in the
        // next.
        JointRig rig;
        rig.endpoints.answersTo["10.0.0.1"] = {searchAnswer(1, {10, 0, 0, 9})};
        rig.endpoints.answersTo["10.0.1.1"] = {searchAnswer(2, {10, 0, 1, 9})};
        rig.endpoints.failOn = c.failOn;
        // No exception is expected here, since two addresses still work; the loss shows only in
        // `failures`.
        rig.search.run(rig.addresses, c.target);
        const auto& devices = rig.search.table().devices();
        ASSERT_EQ(devices.size(), 1u) << c.failOn;
        EXPECT_EQ(devices[0].source.localAddress, "10.0.0.1");
        ASSERT_EQ(rig.search.failures().size(), 1u);
        EXPECT_EQ(rig.search.failures()[0].address, "10.0.1.1");
        EXPECT_EQ(rig.search.failures()[0].error, "Socket Error # 10049\nCannot bind");
        // In the sweep the failure comes at host 100, so a send to host 101 would show the address
        // still in use.
        EXPECT_EQ(rig.count("10.0.1.1: send 10.0.0.101"), 0u) << "nothing more from the failed address";
        // A failed opening leaves no endpoint that must be closed; the other two cases fail after
        // it.
        if (std::string(c.failOn).find("open") == std::string::npos) {
            EXPECT_GE(rig.count("10.0.1.1: close"), 1u);
        }
    }
}

TEST(JointSearch, WhenEveryAddressFailsTheSearchFailsWithTheTableEmpty) {
    JointRig rig;
    rig.endpoints.answersTo["10.0.0.1"] = {searchAnswer(1, {10, 0, 0, 9})};
    // A first search that succeeds fills the table, so the empty table below proves that a failed
    // search does not leave the former result standing.
    rig.search.run(rig.addresses, "");
    ASSERT_EQ(rig.search.table().devices().size(), 1u);
    // This text occurs in the calls of all three usable addresses, so none is left to search from.
    rig.endpoints.failOn = "10.0.";
    EXPECT_THROW(rig.search.run(rig.addresses, ""), platform::SocketError);
    EXPECT_TRUE(rig.search.table().devices().empty());
}

TEST(JointSearch, AnUncheckedTargetIsRefusedBeforeAnythingOpens) {
    JointRig rig;
    // Too few parts, a part above 255, a name, and a trailing blank. The rig is shared, so the
    // empty call list afterwards covers all four.
    for (const char* target : {"10.0.0", "10.0.0.256", "host.example", "10.0.0.1 "}) {
        EXPECT_THROW(rig.search.run(rig.addresses, target), std::invalid_argument) << target;
    }
    EXPECT_TRUE(rig.endpoints.calls.empty());
}

} // namespace
} // namespace ombrix::discovery
