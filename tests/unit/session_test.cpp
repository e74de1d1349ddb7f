// The program's behaviour through the session, with a recording view and recorded platform:
// what each action does in which order, busy and idle on every outcome, errors shown once, the
// picked terminal's rules, and acknowledgements shown one box at a time on the user's thread.
#include "protocol/records.h"
#include "session/session.h"
#include "testkit/answers.h"
#include "testkit/doubles.h"
#include "testkit/recording_view.h"

#include <gtest/gtest.h>

namespace ombrix::session {
namespace {

using namespace ombrix::testing;
using Calls = std::vector<std::string>;

// What every search does to the view before its first answer is shown: the table is emptied, then
// the address fields and the MAC are reset. The tests put the mode's own calls around this list.
const Calls ResetOnSearch = {"table 0", "reset ip", "reset mask", "reset gateway", "clear mac"};

// A session on recorded platform parts: two usable local addresses and an unusable one between
// them; two terminals answer every search.
struct SessionRig {
    SessionRig() {
        adapters.adapters = {adapter({{"10.0.0.1", "255.255.255.0"}}, "10.0.0.254"), adapter({{"0.0.0.0", "0.0.0.0"}}),
                             adapter({{"10.0.1.1", "255.255.255.0"}})};
        endpoint.answers = {searchAnswer(0xA1, {10, 0, 0, 10}), searchAnswer(0xB2, {10, 0, 1, 20})};
    }

    // The front's queue of calls handed over by the listener; the user-interface thread runs them.
    void runQueuedCalls() {
        // The call is moved out and erased before it runs, because it may open a box whose handler
        // enters this function again. A call still in the queue would then be run twice, and a
        // reference into the vector would dangle.
        while (!queued.empty()) {
            auto call = std::move(queued.front());
            queued.erase(queued.begin());
            call();
        }
    }
    // Starts and forgets what the start-up did.
    void start() {
        // Only the two call lists are cleared. The two found terminals, the proposed target and
        // the memo lines stay, so tests can pick row 1 or 2 straight away.
        session.start();
        view.calls.clear();
        endpoint.calls.clear();
    }
    // The result is grouped, not chronological: all "send" lines come first, then all "broadcast"
    // lines, whichever went out first.
    Calls sends() const {
        Calls lines = endpoint.callsStartingWith("send");
        const Calls broadcasts = endpoint.callsStartingWith("broadcast");
        lines.insert(lines.end(), broadcasts.begin(), broadcasts.end());
        return lines;
    }

    RecordingEndpoint endpoint;
    FixedAdapterListing adapters;
    RecordingPause pause;
    RecordingUrlOpener opener;
    RecordingView view;
    std::vector<std::function<void()>> queued;
    // Declared last because it is given references to the members above: they are built before it
    // and destroyed after it. The hand-over function only stores the call, so nothing the session
    // hands over happens until a test runs the queue.
    Session session{{{adapters, pause, opener}, &endpoint}, view, [this](std::function<void()> call) {
                        queued.push_back(std::move(call));
                    }};
};

// Each test gets a rig of its own through the base class. Tests that loop over cases build a local
// SessionRig per case instead, so no state carries over from one case to the next.
class SessionTest : public ::testing::Test, protected SessionRig {};

TEST_F(SessionTest, StartUpOpensTheEndpointReportsProposesAndRunsTheFirstBroadcast) {
    session.start();
    EXPECT_EQ(endpoint.calls, (Calls{"open 0.0.0.0", "close", "open 10.0.0.1", "broadcast 20 5051", "close",
                                     "open 10.0.1.1", "broadcast 20 5051", "close"}));
    EXPECT_EQ(view.calls.front(), "memo 24"); // three seven-line blocks and one closing line each
    EXPECT_EQ(view.memo[4], "\tGateway : 10.0.0.254");
    EXPECT_EQ(view.target, "10.0.0.0");
    Calls expected = {"memo 24", "target 10.0.0.0", "table 0"};
    expected.insert(expected.end(), ResetOnSearch.begin(), ResetOnSearch.end());
    expected.insert(expected.end(), {"progress 0", "table 2"});
    EXPECT_EQ(view.calls, expected);
    EXPECT_EQ(session.deviceTable().cell(1, 0), "Terminal ID");
    // Cells are addressed by column, then row, and row 0 is the header. Both broadcasts bring the
    // same two answers, yet the table reports 2 devices, since repeated answers do not add rows.
    EXPECT_EQ(session.deviceTable().cell(6, 1), "00 0E C6 00 00 A1");
    EXPECT_EQ(session.localAddresses().count, 3);
    EXPECT_FALSE(session.scanRunning());
}

TEST_F(SessionTest, StartUpProblems) {
    struct Case {
        const char* name;
        std::function<void(SessionRig&)> arrange;
        Calls exceptions;
        int rows;
    };
    // An empty table still has 2 rows, the header and the trailing empty row. In the last case the
    // first address has already been searched when opening the second fails, and its answers are
    // not shown: the table is filled only after a whole cycle.
    const std::vector<Case> cases = {
        {"listing fails: nothing reported, nothing sent", [](auto& t) { t.adapters.fails = true; }, {}, 2},
        {"only unusable addresses: nothing sent",
         [](auto& t) {
             t.adapters.adapters = {adapter({{"0.0.0.0", "0.0.0.0"}})};
         },
         {},
         2},
        {"the first cycle's error is shown once and the table stays empty",
         [](auto& t) { t.endpoint.failOn = "open 10.0.1.1"; },
         {"Socket Error # 101\nNetwork is unreachable"},
         2},
    };
    for (const auto& c : cases) {
        SessionRig t;
        c.arrange(t);
        t.session.start();
        EXPECT_EQ(t.view.exceptions, c.exceptions) << c.name;
        EXPECT_EQ(t.session.deviceTable().rowCount(), c.rows) << c.name;
    }
    SessionRig listingFails;
    listingFails.adapters.fails = true;
    listingFails.session.start();
    EXPECT_TRUE(listingFails.view.memo.empty());
    EXPECT_EQ(listingFails.view.target, "");
    // The first open and close come before the adapters matter, so they happen even when the
    // listing fails.
    EXPECT_EQ(listingFails.endpoint.calls, (Calls{"open 0.0.0.0", "close"}));
}

TEST_F(SessionTest, AnErrorOpeningTheEndpointAtStartUpPassesToTheCaller) {
    endpoint.failOn = "open 0.0.0.0";
    // Unlike an error in the first search cycle, which ends in the exception box, this one leaves
    // start() as an exception, before the view has been touched.
    EXPECT_THROW(session.start(), platform::SocketError);
    EXPECT_TRUE(view.calls.empty());
}

TEST_F(SessionTest, BroadcastRefreshSearchesAtOnceWithoutBusyStateOrCheck) {
    start();
    session.refresh(SearchMode::Broadcast, "garbage");
    Calls expected = ResetOnSearch;
    expected.insert(expected.end(), {"progress 0", "table 2", "idle"});
    EXPECT_EQ(view.calls, expected);
    EXPECT_EQ(sends(), (Calls{"broadcast 20 5051", "broadcast 20 5051"}));
}

TEST_F(SessionTest, AcceptedTargetIsSearchedBetweenBusyAndIdle) {
    start();
    view.specific = true;
    view.target = "10.0.0.10";
    bool runningDuringSearch = false;
    // The hook runs inside the endpoint's calls, the only moment a test can look at the session in
    // mid-search. The flag is overwritten each time, so it ends with what the last call saw.
    endpoint.onCall = [&](const std::string&) { runningDuringSearch = session.scanRunning(); };
    session.refresh(SearchMode::SpecificAddress, "10.0.0.10");
    Calls expected = {"busy"};
    expected.insert(expected.end(), ResetOnSearch.begin(), ResetOnSearch.end());
    expected.insert(expected.end(), {"progress 0", "table 2", "idle"});
    EXPECT_EQ(view.calls, expected);
    EXPECT_TRUE(runningDuringSearch);
    EXPECT_FALSE(session.scanRunning());
    // A target whose last part is not 0 is a single host, so there is one send for each of the two
    // usable addresses. A last part of 0 asks for a sweep, as in the Stop test.
    EXPECT_EQ(endpoint.callsStartingWith("send"), (Calls{"send 10.0.0.10 20 5051", "send 10.0.0.10 20 5051"}));
}

TEST_F(SessionTest, RejectedTargetIsReportedWhileBusyThenEmptiedAndNothingChanges) {
    start();
    session.pickRow(1);
    view.calls.clear();
    bool busyDuringBox = false;
    // The message hook runs while refresh() is still waiting on the box, so it sees the state the
    // user would see behind it.
    view.onMessage = [&](const std::string&) { busyDuringBox = view.busy && session.scanRunning(); };
    view.target = "192.168.0";
    for (int press = 0; press < 2; ++press) { // the emptied field is rejected again
        view.calls.clear();
        session.refresh(SearchMode::SpecificAddress, view.target);
        EXPECT_EQ(view.calls, (Calls{"busy", "box IP Address input Fail!", "target ", "idle"}));
    }
    EXPECT_TRUE(busyDuringBox);
    EXPECT_TRUE(endpoint.calls.empty());
    // The target is rejected before the search resets anything, so the pick and both found
    // terminals survive, unlike in an accepted search.
    EXPECT_EQ(session.selectedMac(), "00 0E C6 00 00 A1");
    EXPECT_EQ(session.deviceTable().deviceCount(), 2);
}

TEST_F(SessionTest, AFailedCycleLeavesTheWindowIdleIsShownOnceAndTheNextRefreshWorks) {
    for (auto mode : {SearchMode::SpecificAddress, SearchMode::Broadcast}) {
        SessionRig t;
        t.start();
        t.view.specific = mode == SearchMode::SpecificAddress;
        t.view.target = "10.0.0.0";
        t.endpoint.failOn = t.view.specific ? "send" : "broadcast";
        t.endpoint.failAt = 7;
        if (!t.view.specific) t.endpoint.failAt = 2;
        t.session.refresh(mode, t.view.target);
        EXPECT_EQ(t.view.exceptions, Calls{"Socket Error # 101\nNetwork is unreachable"});
        // idle first, then the error goes on to the exception box
        EXPECT_EQ(t.view.calls.back(), "exception Socket Error # 101\nNetwork is unreachable");
        EXPECT_EQ(t.view.calls.end()[-2], "idle");
        EXPECT_FALSE(t.session.scanRunning());
        // Two rows means no terminals: the failed cycle has already emptied the table and leaves
        // it so, dropping whatever was answered before the error.
        EXPECT_EQ(t.session.deviceTable().rowCount(), 2);
        EXPECT_TRUE(t.view.callsStartingWith("table 2").empty());

        t.endpoint.failOn.clear();
        t.view.target = "10.0.0.10";
        t.session.refresh(mode, t.view.target);
        // Still the one error from the failed refresh, so the second refresh has neither repeated
        // it nor raised a new one.
        EXPECT_EQ(t.view.exceptions.size(), 1u);
        EXPECT_EQ(t.session.deviceTable().deviceCount(), 2);
        EXPECT_EQ(t.view.progress, 0);
    }
}

TEST_F(SessionTest, StopEndsTheSweepAfterTheCurrentHostAndTheNextAddressSendsHostOneOnly) {
    start();
    view.specific = true;
    view.target = "192.168.0.0";
    view.onEvents = [&] {
        // Stop is pressed while host 10 is being handled. The first address ends there with 10
        // sends; the second still sends to host 1 before it notices the stop, which makes 11.
        if (view.progress == 10) session.stop();
    };
    session.refresh(SearchMode::SpecificAddress, view.target);
    const Calls hosts = endpoint.callsStartingWith("send");
    ASSERT_EQ(hosts.size(), 11u);
    EXPECT_EQ(hosts[9], "send 192.168.0.10 20 5051");
    EXPECT_EQ(hosts[10], "send 192.168.0.1 20 5051");
    EXPECT_EQ(view.callsStartingWith("events").size(), 11u);
    EXPECT_EQ(view.progress, 0);
    EXPECT_EQ(view.calls.back(), "idle");
}

TEST_F(SessionTest, TheSweepReadsModeAndTargetFromTheViewForEveryAddress) {
    start();
    view.specific = true;
    view.target = "10.0.0.7";
    endpoint.onCall = [&](const std::string& call) {
        // The mode passed to refresh() only decides how the refresh begins. The view changes to
        // broadcast during the first address's send, so the second address broadcasts.
        if (call.starts_with("send")) view.specific = false;
    };
    session.refresh(SearchMode::SpecificAddress, "10.0.0.7");
    EXPECT_EQ(sends(), (Calls{"send 10.0.0.7 20 5051", "broadcast 20 5051"}));
}

TEST_F(SessionTest, ASearchForgetsThePickAndResetsTheAddressFieldsOnly) {
    start();
    session.pickRow(2);
    EXPECT_EQ(session.selectedMac(), "00 0E C6 00 00 B2");
    EXPECT_EQ(view.fields.softwareIp, "sw");
    session.refresh(SearchMode::Broadcast, "");
    EXPECT_EQ(session.selectedMac(), "");
    EXPECT_EQ(view.fields.ip, (std::array<std::string, 4>{"0", "0", "0", "0"}));
    EXPECT_EQ(view.fields.gateway, (std::array<std::string, 4>{"0", "0", "0", "0"}));
    EXPECT_EQ(view.fields.mac, "");
    EXPECT_EQ(view.fields.softwareIp, "sw");
    // 178 is 0xB2, the picked terminal's last MAC byte. It stays after the search because only the
    // address fields and the MAC are reset; the other settings keep their old text although
    // nothing is picked.
    EXPECT_EQ(view.fields.terminalId, "178");
}

TEST_F(SessionTest, PicksAndWebPagesActOnDeviceRowsOnly) {
    start();
    for (int row : {0, 3, 4}) { // header, trailing empty row, beyond the table
        session.pickRow(row);
        session.openWebPage(row);
    }
    EXPECT_TRUE(view.calls.empty());
    EXPECT_TRUE(opener.opened.empty());
    session.pickRow(1);
    EXPECT_EQ(view.calls, Calls{"editor 00 0E C6 00 00 A1"});
    EXPECT_EQ(view.fields.ip, (std::array<std::string, 4>{"10", "0", "0", "10"}));
    session.openWebPage(2);
    EXPECT_EQ(opener.opened, Calls{"http://10.0.1.20:80"});
    EXPECT_EQ(session.selectedMac(), "00 0E C6 00 00 A1"); // opening a page picks nothing
}

TEST_F(SessionTest, AlterWithoutAPickDoesNothing) {
    start();
    session.alter(view.fields);
    EXPECT_TRUE(view.calls.empty());
    EXPECT_TRUE(endpoint.calls.empty());
}

TEST_F(SessionTest, AnIllegalGroupIsReportedThenResetAndNothingIsSent) {
    start();
    session.pickRow(1);
    view.calls.clear();
    config::EditorFields fields = view.fields;
    // Two groups are made illegal, but only the IP group is reported and reset: the check stops at
    // the first bad group, so the gateway would be reported on the next press.
    fields.ip[1] = "";
    fields.gateway[0] = "";
    session.alter(fields);
    EXPECT_EQ(view.calls, (Calls{"box The format of IP Address field is illegal ", "reset ip"}));
    EXPECT_TRUE(endpoint.calls.empty());
    EXPECT_EQ(session.selectedMac(), "00 0E C6 00 00 A1");
}

TEST_F(SessionTest, AConversionErrorIsShownOnceAndKeepsThePick) {
    start();
    session.pickRow(1);
    view.calls.clear();
    config::EditorFields fields = view.fields;
    // "7a" is not empty, so it gets past the format check and fails only when it is converted to a
    // number. That path uses the exception box and resets no field.
    fields.ip[2] = "7a";
    session.alter(fields);
    EXPECT_EQ(view.calls, Calls{"exception '7a' is not a valid integer value"});
    EXPECT_TRUE(endpoint.calls.empty());
    EXPECT_EQ(session.selectedMac(), "00 0E C6 00 00 A1");
}

TEST_F(SessionTest, AlterSendsFromEveryAddressShowsTheAnswerAfterwardsAndForgetsThePick) {
    start();
    session.pickRow(1);
    // From here every broadcast is answered by one acknowledgement, so sending from two addresses
    // yields two boxes. Code 0x03 is shown as success, 0xFE as failure.
    endpoint.answers = {acknowledgement(0x03)};
    session.alter(view.fields);
    EXPECT_EQ(endpoint.calls,
              (Calls{"open 10.0.0.1", "broadcast 108 5051", "close", "open 10.0.1.1", "broadcast 108 5051", "close"}));
    EXPECT_TRUE(view.messages.empty()); // not while Alter's handler runs
    runQueuedCalls();
    EXPECT_EQ(view.messages, (Calls{"Success ! Please Refresh Again After 5 Seconds !",
                                    "Success ! Please Refresh Again After 5 Seconds !"}));
    EXPECT_EQ(session.selectedMac(), "");
    endpoint.calls.clear();
    session.alter(view.fields); // a second press does nothing
    EXPECT_TRUE(endpoint.calls.empty());
}

TEST_F(SessionTest, AcknowledgementsAreShownOneBoxAtATimeInOrderOfArrival) {
    endpoint.answers = {acknowledgement(0x03), acknowledgement(0xFE)};
    int open = 0, mostOpen = 0;
    view.onMessage = [&](const std::string&) {
        // If a box opened while another was still up, the counter would reach 2 and mostOpen would
        // keep it. Since the hook itself runs the queue, the session has to hold later
        // acknowledgements back until the current box is closed.
        mostOpen = std::max(mostOpen, ++open);
        runQueuedCalls(); // the box's own event loop delivers the next hand-over
        --open;
    };
    session.start();
    EXPECT_TRUE(view.messages.empty());
    runQueuedCalls();
    EXPECT_EQ(view.messages, (Calls{"Success ! Please Refresh Again After 5 Seconds !", "Failure !",
                                    "Success ! Please Refresh Again After 5 Seconds !", "Failure !"}));
    EXPECT_EQ(mostOpen, 1);
    // Acknowledgements are kept apart from search answers, so they add no terminals to the table.
    EXPECT_EQ(session.deviceTable().deviceCount(), 0);
}

TEST_F(SessionTest, AWholeSweepShowsAtMostSixteenAcknowledgementBoxesAndCountsTheRest) {
    start();
    // Every host of the sweep is answered by a flood of acknowledgements, drained between hosts.
    endpoint.answers = std::vector<protocol::Bytes>(3, acknowledgement(0x03));
    view.specific = true;
    view.target = "10.0.0.0";
    view.onEvents = [&] { runQueuedCalls(); };
    session.refresh(SearchMode::SpecificAddress, "10.0.0.0");
    runQueuedCalls();
    // The limit covers the whole refresh, not each host or address. The sweep brings 2 x 255 x 3 =
    // 1530 acknowledgements: 16 become boxes and the memo line counts the other 1514.
    EXPECT_EQ(view.messages.size(), Session::AcknowledgementBoxesPerAction);
    // Two addresses sweep 255 hosts each, three acknowledgements per host.
    EXPECT_EQ(view.memo.back(),
              std::to_string(2 * 255 * 3 - 16) + " more acknowledgements arrived; not shown in boxes");
    // The next action has a share of its own; its late answers are counted when they are taken.
    view.messages.clear();
    session.pickRow(1);
    // Twelve acknowledgements for each of two broadcasts make 24, of which 16 are shown and 8
    // counted. They are taken from the queue only after refresh() has returned, and still count
    // towards that refresh.
    endpoint.answers = std::vector<protocol::Bytes>(12, acknowledgement(0xFE));
    view.specific = false;
    session.refresh(SearchMode::Broadcast, "");
    runQueuedCalls();
    EXPECT_EQ(view.messages.size(), 16u);
    EXPECT_EQ(view.memo.back(), "8 more acknowledgements arrived; not shown in boxes");
}

TEST_F(SessionTest, ClosingDuringASweepStopsItSendsNothingMoreAndClosesOnceItHasEnded) {
    start();
    view.specific = true;
    view.target = "10.0.0.0";
    int hosts = 0;
    view.onEvents = [&] {
        if (++hosts == 10) {
            // False means "not yet": the window must stay while refresh() is still on the stack,
            // and the session closes it when the search has unwound. Unlike Stop, a close request
            // also keeps the second address from being opened at all, so the sends end at 10.
            EXPECT_FALSE(session.requestClose());
        }
    };
    session.refresh(SearchMode::SpecificAddress, "10.0.0.0");
    EXPECT_EQ(endpoint.callsStartingWith("send").size(), 10u); // the second address sends nothing at all
    EXPECT_EQ(endpoint.callsStartingWith("open 10.0.1.1").size(), 0u);
    EXPECT_TRUE(view.closed);
    EXPECT_FALSE(endpoint.isOpen());
    EXPECT_TRUE(session.requestClose()); // no search running: the window closes at once
}

TEST_F(SessionTest, RowsKeepTheAnswerBehindThemWhereItCameFromAndOtherSettingsOfTheirMac) {
    endpoint.answers = {searchAnswer(0xA1, {10, 0, 0, 10}), searchAnswer(0xA1, {10, 0, 0, 99}),
                        searchAnswer(0xB2, {10, 0, 1, 20})};
    session.start();
    const auto& devices = session.deviceTable().devices();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].record.ipAddress, (protocol::Ipv4{10, 0, 0, 10}));
    EXPECT_EQ(devices[0].source.localAddress, "10.0.0.1");
    // The same three answers reach both addresses: 10.0.0.99 differs, once from each.
    EXPECT_EQ(devices[0].differingAnswers,
              (std::vector<discovery::AnswerSource>{{"10.0.0.1", {10, 0, 0, 99}}, {"10.0.1.1", {10, 0, 0, 99}}}));
    EXPECT_FALSE(devices[1].answeredDifferently()); // repeated alike from the second address
    EXPECT_EQ(session.deviceTable().cell(discovery::IpAddressColumn, 1), "10.0.0.10"); // the first answer is shown
}

TEST_F(SessionTest, ModeChoiceEnablesTheTargetAndExitClosesTheEndpointBeforeTheWindow) {
    start();
    session.chooseMode(SearchMode::SpecificAddress);
    session.chooseMode(SearchMode::Broadcast);
    EXPECT_EQ(view.calls, (Calls{"target enabled", "target disabled"}));
    // Opened by hand because start-up leaves the endpoint closed. The hook then checks, during the
    // close itself, that the window is still there.
    endpoint.open();
    endpoint.calls.clear();
    endpoint.onCall = [&](const std::string&) { EXPECT_FALSE(view.closed); };
    session.exit();
    EXPECT_EQ(endpoint.calls, Calls{"close"});
    EXPECT_TRUE(view.closed);
}

} // namespace
} // namespace ombrix::session
