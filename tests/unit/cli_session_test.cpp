// The command line's search over recorded platform parts: lost answers make it search once more
// and merge, and the cycle adds up what each address's round lost.
#include "cli/cli_session.h"
#include "discovery/discovery_cycle.h"
#include "testkit/doubles.h"
#include "testkit/local_addresses.h"
#include "testkit/scripted_controls.h"

#include <gtest/gtest.h>
#include <sstream>

namespace ombrix::cli {
namespace {

using namespace ombrix::testing;

// A scan runs against recording doubles: record() encodes one terminal's answer, and Rig::script()
// must be called before the scan to set what each broadcast gets back. The tests then read the
// rows, the error stream and the endpoint's list of calls. The last test leaves CliSession out and
// drives a DiscoveryCycle directly.
protocol::Bytes record(std::uint8_t macByte) {
    protocol::DeviceRecord r;
    r.ipAddress = {10, 0, 0, macByte};
    r.subnetMask = {255, 255, 255, 0};
    r.mac = {0x00, 0x0E, 0xC6, 0x00, 0x00, macByte};
    return protocol::encodeDeviceRecord(r);
}

// env is built from the members above it and must stay declared after them. script() stores a
// pointer to the Rig in the endpoint, so a Rig must not be moved once scripted.
struct Rig {
    RecordingEndpoint endpoint;
    FixedAdapterListing adapters;
    RecordingPause pause;
    RecordingUrlOpener opener;
    std::ostringstream out, err;
    Environment env{endpoint, adapters, pause, opener, out, err, false};

    // What each broadcast is answered with, and how many answers its round reports lost.
    void script(std::vector<std::pair<std::vector<protocol::Bytes>, std::uint64_t>> rounds) {
        // The counter lives in the stored function and moves on with broadcasts alone. After the
        // last round the endpoint keeps the answers and the loss it had.
        endpoint.onCall = [this, rounds, n = std::size_t{0}](const std::string& call) mutable {
            if (!call.starts_with("broadcast") || n >= rounds.size()) return;
            endpoint.answers = rounds[n].first;
            endpoint.lost = rounds[n].second;
            ++n;
        };
    }
    Rig() { adapters.adapters = {adapter({{"10.0.0.1", "255.255.255.0"}})}; }
};

std::vector<std::string> macs(const std::vector<TerminalRow>& rows) {
    std::vector<std::string> all;
    for (const auto& row : rows) all.push_back(row.mac);
    return all;
}

// Terminal 1 answers both searches and gets one row, in its first place: 2, 1 and then 3, 1, 4
// give 2, 1, 3, 4.
TEST(CliScan, LostAnswersMakeItSearchOnceMoreAndMergeInOrderOfFirstArrival) {
    Rig rig;
    rig.script({{{record(2), record(1)}, 3}, {{record(3), record(1), record(4)}, 0}});
    CliSession session(rig.env, 500);
    const auto rows = session.scan({});
    ASSERT_TRUE(rows);
    EXPECT_EQ(macs(*rows), (std::vector<std::string>{"00 0E C6 00 00 02", "00 0E C6 00 00 01", "00 0E C6 00 00 03",
                                                     "00 0E C6 00 00 04"}));
    // Terminals 3 and 4 carry the warning too, although the search that found them lost nothing.
    // Comparing rfind from position 0 with 0 tests how the text begins.
    for (const auto& row : *rows) {
        ASSERT_FALSE(row.warnings.empty());
        EXPECT_EQ(row.warnings.back().rfind("3 answers to this search were lost", 0), 0u) << row.warnings.back();
    }
    EXPECT_NE(rig.err.str().find("3 answers were lost to a full receive buffer; searching once more"),
              std::string::npos);
    EXPECT_EQ(rig.endpoint.callsStartingWith("broadcast").size(), 2u);
}

TEST(CliScan, NoLossMeansOneSearchAndNoWarning) {
    Rig rig;
    rig.script({{{record(1)}, 0}});
    CliSession session(rig.env, 500);
    const auto rows = session.scan({});
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), 1u);
    EXPECT_TRUE(rows->front().warnings.empty());
    EXPECT_EQ(rig.endpoint.callsStartingWith("broadcast").size(), 1u);
    EXPECT_EQ(rig.err.str(), "");
}

TEST(CycleLoss, EachRoundsLossIsAddedAndAnUntoldRoundMakesItUnknown) {
    RecordingEndpoint endpoint;
    RecordingPause pause;
    discovery::ReplyBuffer replies;
    ScriptedControls controls;
    const auto addresses = localAddresses({"10.0.0.1", "0.0.0.0", "10.0.1.1"});
    discovery::DiscoveryCycle cycle(endpoint, pause, replies);
    endpoint.lost = 4;
    cycle.run(addresses, controls);
    EXPECT_EQ(cycle.lostAnswers(), 8u);
    ASSERT_EQ(cycle.rounds().size(), 2u);
    EXPECT_EQ(cycle.rounds()[1].address, "10.0.1.1");
    // With no count from the endpoint the total must become unknown; 0 would claim that nothing
    // was lost, and 8 would be left over from the run before.
    endpoint.lost.reset();
    cycle.run(addresses, controls);
    EXPECT_EQ(cycle.lostAnswers(), std::nullopt);
}

} // namespace
} // namespace ombrix::cli
