// The whole session on the real endpoint and the system's adapter listing, in the isolated
// network's "pc" namespace, against simulated terminals. The same program runs on Linux and,
// built for Windows, under Wine, so it shows that both platform layers behave alike.
#include "config/config_request.h"
#include "platform/sockets/socket_udp_endpoint.h"
#include "platform/system.h"
#include "session/call_queue.h"
#include "session/session.h"
#include "testkit/doubles.h"
#include "testkit/recording_view.h"
#include "testkit/test_network.h"

#include <gtest/gtest.h>

namespace ombrix::session {
namespace {

using namespace ombrix::testing;
using Texts = std::vector<std::string>;

// The hosts a simulator was sent searches to from one PC address, in order.
Texts hostsSearchedFrom(const SimulatedTerminal& terminal, const std::string& pcAddress) {
    Texts hosts;
    for (const auto& line : terminal.linesStartingWith("search from " + pcAddress + ":")) {
        hosts.push_back(line.substr(line.rfind(' ') + 1));
    }
    return hosts;
}

// Lower case, high digit first and no separators, because the result is compared with the
// simulator's log text as it stands: byte 0x0A becomes "0a".
std::string hex(const protocol::Bytes& bytes) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    for (auto b : bytes) text += std::string{Digits[b >> 4], Digits[b & 0x0F]};
    return text;
}

class SessionNetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip returns from SetUp at once, so the adapter listing stays null. The test body
        // does not run then, and start() never dereferences it.
        if (!insideTestNetwork()) GTEST_SKIP() << "needs the isolated test network";
        adapters = platform::makeSystemAdapterListing();
    }
    // Simulators must be running before this is called, because starting the session already
    // performs a search and the tests read its table straight afterwards. Calls the session posts
    // are only queued here; they run when a test calls runAll, which lets it check the state
    // before and after.
    void start() {
        session = std::make_unique<Session>(SessionServices{{*adapters, pause, opener, {300, 2}}, &endpoint}, view,
                                            [this](std::function<void()> call) { calls.push(std::move(call)); });
        session->start();
    }
    Texts listedMacs() const {
        Texts macs;
        const auto& table = session->deviceTable();
        // Device rows count from 1, so the last one equals deviceCount().
        for (int row = 1; row <= table.deviceCount(); ++row)
            macs.push_back(table.cell(discovery::MacAddressColumn, row));
        return macs;
    }
    // Turns the position in listedMacs() into a table row: the first MAC gives 1, a missing one
    // gives -1. Callers check for a value above 0 before using it as a row.
    int deviceRowOfMac(const std::string& mac) const {
        const auto macs = listedMacs();
        const auto found = std::find(macs.begin(), macs.end(), mac);
        return found == macs.end() ? -1 : static_cast<int>(found - macs.begin()) + 1;
    }

    platform::SocketUdpEndpoint endpoint;
    std::unique_ptr<platform::AdapterListing> adapters;
    platform::SleepingPause pause;
    RecordingUrlOpener opener;
    RecordingView view;
    CallQueue calls;
    // Declared last so that it is destroyed first, while the endpoint, the view and the queue it
    // was given still exist.
    std::unique_ptr<Session> session;
};

TEST_F(SessionNetworkTest, TheStartUpBroadcastFromBothAddressesListsEveryTerminalOnce) {
    SimulatedTerminal a("ta", {"--terminal", terminalDescription("00:00:00:00:00:0A", "10.51.1.10")});
    SimulatedTerminal b("tb", {"--terminal", terminalDescription("00:00:00:00:00:0B", "10.51.2.10")});
    SimulatedTerminal both("t2", {"--duplicate", "--terminal", terminalDescription("00:00:00:00:00:02", "10.51.1.20")});
    SimulatedTerminal foreign("tf", {"--terminal", terminalDescription("00:00:00:00:00:0F", "172.30.9.10")});
    start();
    EXPECT_EQ(session->localAddresses().count, 3); // two segments and the interface without an address
    EXPECT_EQ(view.target, "10.51.1.0");
    // Answers arrive in no fixed order, so the list is sorted before comparing. Each MAC may
    // appear once only, which a plain search for the four values would not show.
    Texts macs = listedMacs();
    std::sort(macs.begin(), macs.end());
    EXPECT_EQ(macs, (Texts{"00 00 00 00 00 02", "00 00 00 00 00 0A", "00 00 00 00 00 0B", "00 00 00 00 00 0F"}));
    // This terminal hears the broadcast from both PC addresses and is started with --duplicate,
    // yet it fills one row above.
    EXPECT_EQ(both.linesStartingWith("search from").size(), 2u);
    EXPECT_TRUE(view.exceptions.empty());
}

TEST_F(SessionNetworkTest, ASpecificAddressAndASweepReachTheRightHosts) {
    SimulatedTerminal b("tb", {"--terminal", terminalDescription("00:00:00:00:00:0B", "10.51.2.10")});
    start();
    view.specific = true;
    view.target = "10.51.002.010";
    session->refresh(SearchMode::SpecificAddress, view.target);
    // The first entry is left from the start-up broadcast; the log accumulates over the whole
    // test.
    EXPECT_EQ(hostsSearchedFrom(b, "10.51.2.1"), (Texts{"255.255.255.255", "10.51.2.10"}));
    EXPECT_EQ(listedMacs(), Texts{"00 00 00 00 00 0B"});

    // A final 0 asks for a sweep of the segment. Of all the hosts tried, this terminal sees just
    // its own address and the segment's broadcast address 255, which adds two entries to the log
    // and still leaves one row.
    view.target = "10.51.2.0";
    session->refresh(SearchMode::SpecificAddress, view.target);
    EXPECT_EQ(hostsSearchedFrom(b, "10.51.2.1"), (Texts{"255.255.255.255", "10.51.2.10", "10.51.2.10", "10.51.2.255"}));
    EXPECT_EQ(listedMacs(), Texts{"00 00 00 00 00 0B"});
    EXPECT_EQ(view.progress, 0);
    EXPECT_FALSE(view.busy);
}

TEST_F(SessionNetworkTest, AConfigurationRequestArrivesByteForByteAndItsAnswerIsShownAfterwards) {
    SimulatedTerminal a("ta", {"--terminal", terminalDescription("00:00:00:00:00:0A", "10.51.1.10")});
    start();
    const int row = deviceRowOfMac("00 00 00 00 00 0A");
    ASSERT_GT(row, 0);
    session->pickRow(row);
    // Starts from what picking the row put in the editor, so the fields not set below keep the
    // terminal's present values.
    config::EditorFields fields = view.fields;
    fields.ip[3] = "77";
    fields.gateway = {"10", "51", "1", "254"};
    // Bytes above 0x7F that are not valid UTF-8; they must pass through the request, the terminal
    // and the next search unchanged.
    fields.softwareIp = "caf\xE9\xFF";
    fields.terminalId = "0x10";
    session->alter(fields);
    EXPECT_TRUE(view.messages.empty());
    // The datagram reaches the simulator's log some time after alter returns, so the log is waited
    // for before it is compared.
    ASSERT_TRUE(a.waitForLines("config bytes", 1));
    // The expected bytes come from the same builder the product has, so this checks that the
    // fields reach it and the bytes travel intact, not that the layout itself is right.
    const auto expected = config::buildRequestFromFields("00 00 00 00 00 0A", fields, false);
    EXPECT_EQ(a.linesStartingWith("config bytes"), Texts{"config bytes " + hex(expected)});
    // The acknowledgement's message waits in the queue until now, which is why no message was
    // expected right after alter.
    calls.runAll();
    EXPECT_EQ(view.messages, Texts{"Success ! Please Refresh Again After 5 Seconds !"});
    EXPECT_EQ(session->selectedMac(), "");

    session->refresh(SearchMode::Broadcast, "");
    const int moved = deviceRowOfMac("00 00 00 00 00 0A");
    ASSERT_GT(moved, 0);
    EXPECT_EQ(session->deviceTable().cell(discovery::IpAddressColumn, moved), "10.51.1.77");
    EXPECT_EQ(session->deviceTable().cell(discovery::SoftwareIpColumn, moved), "caf\xE9\xFF");
}

// A fault in the middle of a sweep: the one error box, an empty table, the window idle, and the
// next search works once the fault is gone.
class MidSweepFaultTest : public SessionNetworkTest {
protected:
    void sweepWithFault(const std::string& breakCommand, const std::function<bool()>& mend) {
        SimulatedTerminal a("ta");
        start();
        ASSERT_EQ(session->deviceTable().deviceCount(), 1);
        view.specific = true;
        view.target = "10.51.1.0";
        bool broken = false;
        view.onEvents = [&] {
            // The sweep calls this repeatedly, so the flag limits the break to one success. It
            // also records that the command worked; without that, a sweep that met no fault could
            // not be told from a fault that was missed.
            if (view.progress == 5 && !broken) broken = runCommand(breakCommand) == 0;
        };
        session->refresh(SearchMode::SpecificAddress, view.target);
        // The network is mended before the other checks, since a failed ASSERT leaves this
        // function and would hand the broken link to later tests.
        ASSERT_TRUE(mend());
        ASSERT_TRUE(broken);
        ASSERT_EQ(view.exceptions.size(), 1u);
        // A search for the prefix at position 0 only; the number and text after it differ between
        // systems.
        EXPECT_EQ(view.exceptions[0].rfind("Socket Error # ", 0), 0u) << view.exceptions[0];
        EXPECT_EQ(session->deviceTable().deviceCount(), 0);
        EXPECT_FALSE(view.busy);
        EXPECT_FALSE(session->scanRunning());

        // The hook refers to locals of this function while the view outlives it, and the next
        // search must run undisturbed.
        view.onEvents = nullptr;
        view.specific = false;
        session->refresh(SearchMode::Broadcast, "");
        // The count covers the whole test, so 1 means that the second search added no error.
        EXPECT_EQ(view.exceptions.size(), 1u);
        EXPECT_EQ(session->deviceTable().deviceCount(), 1);
    }
};

TEST_F(MidSweepFaultTest, AnAddressRemovedIsReportedOnceAndTheNextSearchWorks) {
    // Wine binds a datagram socket to any address and only reports the one asked for, so neither
    // the bind nor a send can fail there; Windows refuses the bind (WSAEADDRNOTAVAIL).
    if (runningUnderWine()) GTEST_SKIP() << "Wine binds datagram sockets to any address";
    sweepWithFault("ip addr del 10.51.1.1/24 dev pcA",
                   [] { return runCommand("ip addr add 10.51.1.1/24 dev pcA") == 0; });
}

TEST_F(MidSweepFaultTest, AnAdapterUnpluggedIsReportedOnceAndTheNextSearchWorks) {
    // The address stays configured here and only the link goes down, so this case, unlike the one
    // above, also runs under Wine.
    sweepWithFault("ip link set pcA down", [] { return bringLinkUp("pcA"); });
}

} // namespace
} // namespace ombrix::session
