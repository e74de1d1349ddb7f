// `ombrix` while the PC's addresses change under it, in the isolated network: a watch that runs
// on through a new lease, and a sweep that loses one of its addresses halfway.
#include "testkit/test_network.h"
#include "tests/cli/cli_run.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <thread>

namespace ombrix::testing {
namespace {

const char* const TerminalA = "00:0E:C6:00:00:0A,10.51.1.10,255.255.255.0,10.51.1.254,OT-A,sw-a,5051,7,80";
const char* const TerminalB = "00:0E:C6:00:00:0B,10.51.2.10,255.255.255.0,10.51.2.254,OT-B,sw-b,6000,8,0";

// Segment B's address of the PC, moved for a test and put back after it, whatever happens.
class AddressMoves : public ::testing::Test {
protected:
    void SetUp() override {
        if (!insideTestNetwork()) GTEST_SKIP() << "needs the isolated test network";
    }
    void TearDown() override {
        if (IsSkipped()) return;
        runCommand("ip addr flush dev pcB");
        runCommand("ip addr add 10.51.2.1/24 dev pcB");
    }
    static void moveB(const std::string& to) {
        ASSERT_EQ(runCommand("ip addr del 10.51.2.1/24 dev pcB"), 0);
        if (!to.empty()) {
            ASSERT_EQ(runCommand("ip addr add " + to + "/24 dev pcB"), 0);
        }
    }
};

TEST_F(AddressMoves, AWatchSearchesFromTheAddressesThePcHasNow) {
    SimulatedTerminal b("tb", {"--terminal", TerminalB});
    const std::string errors = writeFile("watch.err", "");
    const std::string script =
        writeFile("watch.sh", "exec " + commandLine({"watch", "--interval", "1", "--count", "8", "--format", "jsonl"}) +
                                  " 2>" + errors + "\n");
    FILE* pipe = popen(("sh " + script).c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<nlohmann::json> seen;
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, pipe)) {
        seen.push_back(nlohmann::json::parse(buffer, nullptr, false));
        if (seen.size() == 1) moveB("10.51.2.9"); // after the first event: a new lease on segment B
    }
    const int status = pclose(pipe);
    ASSERT_FALSE(seen.empty());
    const auto& summary = seen.back();
    EXPECT_EQ(summary.value("event", ""), "summary");
    EXPECT_EQ(summary.value("failed", -1), 0) << summary;
    EXPECT_EQ(summary.value("gone", -1), 0) << summary; // B answered the new address throughout
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream said(errors);
    const std::string err{std::istreambuf_iterator<char>(said), {}};
    EXPECT_NE(err.find("ombrix: 10.51.2.1 is gone; 10.51.2.9 came; searching from 10.51.1.1, 10.51.2.9"),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find("Socket Error"), std::string::npos) << err;
    EXPECT_TRUE(b.linesStartingWith("search from 10.51.2.9").size() >= 1u);
}

TEST_F(AddressMoves, AWatchWhoseLastSearchFailedSaysSo) {
    SimulatedTerminal a("ta", {"--terminal", TerminalA});
    const std::string script =
        writeFile("watch.sh", "exec " + commandLine({"watch", "--interval", "1", "--count", "3"}) + " 2>&1\n");
    FILE* pipe = popen(("sh " + script).c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    bool moved = false;
    while (fgets(buffer, sizeof buffer, pipe)) {
        out += buffer;
        if (!moved) {
            // Every address of the PC goes: nothing is left to search from.
            runCommand("ip addr flush dev pcA");
            moveB("");
            moved = true;
        }
    }
    const int status = pclose(pipe);
    runCommand("ip addr add 10.51.1.1/24 dev pcA");
    EXPECT_NE(out.find("searches failed, the last one too"), std::string::npos) << out;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << out;
}

TEST_F(AddressMoves, AnAddressLostDuringASweepDropsOnlyItsOwnAnswers) {
    SimulatedTerminal a("ta", {"--terminal", TerminalA});
    // The cable goes once the sweep is under way: A has been asked (host 10 of 255), and the
    // sweep has more than twenty seconds to go from both addresses.
    std::thread cable([&a] {
        a.waitForLines("search from", 1, std::chrono::seconds(30));
        moveB("");
    });
    const Outcome run = ombrix({"scan", "--sweep", "10.51.1", "--format", "csv"});
    cable.join();
    EXPECT_EQ(run.status, 3) << run.err; // incomplete
    EXPECT_NE(run.out.find("00 0E C6 00 00 0A,OT-A,10.51.1.10,"), std::string::npos) << run.out << run.err;
    EXPECT_NE(run.err.find("ombrix: the search from 10.51.2.1 failed (Socket Error # "), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("\\x0A"), std::string::npos) << run.err; // the error in one readable line
}

} // namespace
} // namespace ombrix::testing
