// Floods, vanishing addresses and odd terminals, end to end through the window and the endpoint.
#include "tests/gui/window_fixture.h"

#include <cstdio>

namespace ombrix::testing {
namespace {

std::string generatedMac(int i) {
    char text[18];
    std::snprintf(text, sizeof text, "02 00 00 00 %02X %02X", (i >> 8) & 0xFF, i & 0xFF);
    return text;
}

TEST_F(WindowTest, AFloodListsExactlyTheFirst2000DevicesAndTheNextRefreshWorks) {
    SimulatedTerminal hostile("ta", {"--count", "3000", "--garbage", "5000"});
    // Eight thousand datagrams take the simulator a good part of a second on a busy core (more
    // under the sanitizers): here the window listens three seconds after each address.
    pacing.answerWaitMs = 3000;
    open();
    ASSERT_EQ(rowCount(), 2002);
    for (int i : {0, 1, 999, 1998, 1999}) EXPECT_EQ(cell(6, i + 1), generatedMac(i)) << "row " << i + 1;
    EXPECT_EQ(cell(6, 2001), "");
    EXPECT_TRUE(boxes.exceptions.empty());
    QCoreApplication::processEvents();
    EXPECT_TRUE(boxes.messages.empty()); // nothing in the garbage passed for an acknowledgement

    window->IPRefresh->click();
    EXPECT_EQ(rowCount(), 2002);
    EXPECT_EQ(cell(6, 2000), generatedMac(1999));
}

TEST_F(WindowTest, AnAcknowledgementFloodShowsAtMostSixteenBoxes) {
    SimulatedTerminal hostile("ta", {"--ack-search", "3", "--repeat", "1000"});
    open();
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.messages.size(), 16u);
    EXPECT_EQ(boxes.messages.back(), "Success ! Please Refresh Again After 5 Seconds !");
    EXPECT_EQ(window->session().acknowledgements().dropped(), 1000u - 16u);
    EXPECT_EQ(rowCount(), 2);
}

TEST_F(WindowTest, AnAddressThatVanishesIsReportedOnceAndRefreshWorksWhenItIsBack) {
    SimulatedTerminal segmentA("ta");
    open();
    ASSERT_EQ(rowCount(), 3);
    ASSERT_EQ(runCommand("ip addr del 10.51.2.1/24 dev pcB"), 0);
    window->IPRefresh->click();
    runCommand("ip addr add 10.51.2.1/24 dev pcB");
    EXPECT_EQ(boxes.exceptions, std::vector<std::string>{"Socket Error # 99\nCannot assign requested address"});
    EXPECT_EQ(rowCount(), 2);
    expectIdle();

    window->IPRefresh->click();
    EXPECT_EQ(boxes.exceptions.size(), 1u);
    EXPECT_EQ(rowCount(), 3);
}

TEST_F(WindowTest, ATerminalAnsweringTwiceFromAForeignSubnetAndBothSegmentsIsListedOnce) {
    const std::string longModel(40, 'M');
    const std::string longSoftwareIp(70, 'S');
    const std::string description =
        "00:0E:C6:00:00:01,172.30.9.10,255.255.255.0,172.30.9.1," + longModel + "," + longSoftwareIp + ",5051,1,80";
    SimulatedTerminal foreign("tf", {"--duplicate", "--terminal", description});
    SimulatedTerminal both(
        "t2", {"--duplicate", "--delay", "100", "--terminal", terminalDescription("00:0E:C6:00:00:02", "10.51.1.20")});
    open();
    ASSERT_EQ(rowCount(), 4);
    EXPECT_EQ(cell(6, 1), "00 0E C6 00 00 01");
    EXPECT_EQ(cell(3, 1), "172.30.9.10");
    EXPECT_EQ(cell(2, 1), std::string(32, 'M')); // a text without a zero byte ends with its field
    EXPECT_EQ(cell(7, 1), std::string(64, 'S'));
    EXPECT_EQ(cell(6, 2), "00 0E C6 00 00 02");
    EXPECT_EQ(both.linesStartingWith("search from").size(), 2u);
}

} // namespace
} // namespace ombrix::testing
