// Start-up: interface report, proposed subnet, headers, the first search, acknowledgements, Exit.
#include "platform/sockets/socket_udp_endpoint.h"
#include "protocol/requests.h"
#include "testkit/report_lines.h"
#include "tests/gui/window_fixture.h"

namespace ombrix::testing {
namespace {

Lines memoLines(const ui::TSearchFrm& window) {
    Lines lines;
    // An empty memo still splits into one empty line, so Lines{""} stands for a memo nobody has
    // written to.
    for (const QString& line : window.Memo->toPlainText().split(QLatin1Char('\n'))) lines.push_back(ui::toBytes(line));
    return lines;
}

TEST_F(WindowTest, OneAdapterIsReportedAndItsSubnetProposed) {
    adapters.adapters = {adapter({{"10.51.1.1", "255.255.255.0"}}, "10.51.1.254")};
    open();
    // The first empty line is the design line, which the report leaves in place; the last one
    // closes the adapter.
    EXPECT_EQ(memoLines(*window), concat({{""}, reportBlock("10.51.1.1", "255.255.255.0", "10.51.1.254"), {""}}));
    EXPECT_EQ(window->Edit1->text(), "10.51.1.0");
    // The window starts in broadcast mode, where the target is not used.
    EXPECT_FALSE(window->Edit1->isEnabled());
    EXPECT_EQ(window->session().localAddresses().count, 1);
    const Lines headers = {"",        "Terminal ID", "Model Name",  "IP Address",    "Subnet mask",
                           "Gateway", "MAC Address", "Software IP", "Software Port", "WEB Port"};
    // Starts at 1 because the header of column 0 is empty; the table itself is asked for that one
    // below.
    for (int c = 1; c < 10; ++c) EXPECT_EQ(cell(c, 0), headers[static_cast<std::size_t>(c)]);
    EXPECT_EQ(window->session().deviceTable().cell(0, 0), "");
    EXPECT_EQ(window->windowTitle(), "Ombrix Search 1.4");
}

TEST_F(WindowTest, TwoAddressesOnOneAdapterGiveTwoBlocksAndOneClosingLine) {
    adapters.adapters = {adapter({{"10.51.1.1", "255.255.255.0"}, {"10.51.2.1", "255.255.255.0"}}, "10.51.1.254")};
    open();
    // Both blocks carry the gateway of the adapter. The empty line closes the adapter, not each
    // address.
    EXPECT_EQ(memoLines(*window), concat({{""},
                                          reportBlock("10.51.1.1", "255.255.255.0", "10.51.1.254"),
                                          reportBlock("10.51.2.1", "255.255.255.0", "10.51.1.254"),
                                          {""}}));
}

TEST_F(WindowTest, DisconnectedFirstAdapterIsListedAndSkipped) {
    SimulatedTerminal segmentB("tb");
    adapters.adapters = {adapter({{"0.0.0.0", "0.0.0.0"}}), adapter({{"10.51.2.1", "255.255.255.0"}})};
    open();
    // Each adapter gets its own closing line, and one without a gateway shows 0.0.0.0.
    EXPECT_EQ(memoLines(*window), concat({{""},
                                          reportBlock("0.0.0.0", "0.0.0.0", "0.0.0.0"),
                                          {""},
                                          reportBlock("10.51.2.1", "255.255.255.0", "0.0.0.0"),
                                          {""}}));
    // The unconnected address keeps its place at index 0. Proposal and search pass over it and use
    // the next one.
    EXPECT_EQ(window->session().localAddresses().text(0), "0.0.0.0");
    EXPECT_EQ(window->Edit1->text(), "10.51.2.0");
    EXPECT_EQ(segmentB.linesStartingWith("search from").size(), 1u);
    EXPECT_EQ(rowCount(), 3);
}

TEST_F(WindowTest, OnlyDisconnectedAdaptersSendNothing) {
    SimulatedTerminal segmentA("ta");
    adapters.adapters = {adapter({{"0.0.0.0", "0.0.0.0"}})};
    open();
    EXPECT_EQ(window->Edit1->text(), "");
    EXPECT_EQ(rowCount(), 2);
    // A search of the test's own after the window's start: the terminal logs what reaches it in
    // order, so once it has logged this one, any the window had sent is logged before it.
    platform::SocketUdpEndpoint marker;
    marker.setBinding({10, 51, 1, 1});
    marker.open();
    const std::string from = "search from 10.51.1.1:" + std::to_string(marker.boundPort()) + " ";
    marker.send({10, 51, 1, 10}, protocol::buildSearchRequest(), protocol::DevicePort);
    ASSERT_TRUE(segmentA.waitForLines(from, 1));
    marker.close();
    EXPECT_EQ(segmentA.linesStartingWith("search from"), (Lines{segmentA.linesStartingWith(from).front()}));
}

TEST_F(WindowTest, FailedAdapterListingLeavesTheDesignLineAlone) {
    adapters.fails = true;
    open();
    // Not even a closing line is added, unlike a listing that succeeds. The failure raises no box
    // either.
    EXPECT_EQ(memoLines(*window), Lines{""});
    EXPECT_EQ(window->session().localAddresses().count, 0);
    EXPECT_TRUE(boxes.exceptions.empty());
    EXPECT_EQ(rowCount(), 2);
}

TEST_F(WindowTest, StartupSearchListsEachTerminalOnceInOrderOfFirstArrival) {
    // The bytes above 7F must reach the grid unchanged, and the terminal ID of 256 needs more than
    // one byte.
    SimulatedTerminal first("ta", {"--terminal", "00:00:00:00:00:0A,10.51.1.10,255.255.255.0,10.51.1.254,Caf\xE9,"
                                                 "sw\xFF,5051,256,80"});
    // The delay puts these answers behind those of the first terminal. This simulator sits on both
    // segments and answers the search from each address, twice over, yet each of its devices gets
    // one row at its first arrival.
    SimulatedTerminal both("t2", {"--delay", "100", "--pair", "--duplicate", "--terminal",
                                  terminalDescription("00:00:00:00:00:21", "10.51.1.21"), "--terminal",
                                  terminalDescription("00:00:00:00:00:22", "10.51.1.22")});
    SimulatedTerminal segmentB("tb", {"--terminal", terminalDescription("00:00:00:00:00:0B", "10.51.2.10")});
    open();
    ASSERT_EQ(rowCount(), 6);
    const Lines row1 = {"1",      "256",  "Caf\xE9", "10.51.1.10", "255.255.255.0", "10.51.1.254", "00 00 00 00 00 0A",
                        "sw\xFF", "5051", "80"};
    for (int c = 0; c < 10; ++c) EXPECT_EQ(cell(c, 1), row1[static_cast<std::size_t>(c)]) << "column " << c;
    EXPECT_EQ(cell(6, 2), "00 00 00 00 00 21");
    EXPECT_EQ(cell(6, 3), "00 00 00 00 00 22");
    // Last, because its segment is searched only after the first address has had its turn.
    EXPECT_EQ(cell(6, 4), "00 00 00 00 00 0B");
    EXPECT_EQ(cell(0, 4), "4");
    EXPECT_EQ(cell(6, 5), "");
    EXPECT_EQ(both.linesStartingWith("search from").size(), 2u);
}

TEST_F(WindowTest, AcknowledgementsDuringACycleGiveOneBoxEachOnceEventsAreProcessed) {
    SimulatedTerminal success("ta", {"--ack-search", "3"});
    SimulatedTerminal failure("tb", {"--ack-search", "254"});
    open();
    EXPECT_TRUE(boxes.messages.empty()); // not before the user-interface thread processes events
    QCoreApplication::processEvents();
    // One box for each acknowledgement in order of arrival: code 3 reads as success, 254 as
    // failure. Neither adds a row to the list.
    EXPECT_EQ(boxes.messages, (Lines{"Success ! Please Refresh Again After 5 Seconds !", "Failure !"}));
    EXPECT_EQ(rowCount(), 2);
}

TEST_F(WindowTest, EndpointErrorDuringStartupIsShownAndTheWindowStillOpens) {
    // The PC does not have this address, so the socket cannot be bound to it; 99 is the Linux
    // number for that error.
    adapters.adapters = {adapter({{"10.51.9.9", "255.255.255.0"}})};
    open();
    EXPECT_EQ(boxes.exceptions, Lines{"Socket Error # 99\nCannot assign requested address"});
    EXPECT_TRUE(window->isVisible());
    // The headers are filled in although the search failed.
    EXPECT_EQ(cell(1, 0), "Terminal ID");
    EXPECT_EQ(rowCount(), 2);
}

TEST_F(WindowTest, ExitClosesTheEndpointAndTheWindow) {
    open();
    // Makes the check below meaningful: Exit has to close an endpoint that is really open.
    endpoint.open(); // as if a send had left it open
    window->ExitFrm->click();
    EXPECT_FALSE(endpoint.isOpen());
    EXPECT_FALSE(window->isVisible());
}

} // namespace
} // namespace ombrix::testing
