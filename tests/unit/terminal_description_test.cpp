// The simulator's terminal descriptions: a wrong one must be refused, not half-read.
#include "tools/terminal_sim/terminal_description.h"

#include <gtest/gtest.h>

namespace ombrix::sim {
namespace {

TEST(TerminalSpec, ParsesEveryField) {
    // The model name "M 1" holds a space, so only commas may split the fields; 65535 is the
    // largest value 16 bits hold.
    auto record = parseTerminalDescription("00:0E:C6:A1:02:FF,10.1.2.3,255.0.0.0,10.0.0.1,M 1,sw,5051,65535,8080");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->mac, (protocol::MacAddress{0x00, 0x0E, 0xC6, 0xA1, 0x02, 0xFF}));
    EXPECT_EQ(record->ipAddress, (protocol::Ipv4{10, 1, 2, 3}));
    EXPECT_EQ(record->modelName, "M 1");
    EXPECT_EQ(record->terminalId, 65535);
    EXPECT_EQ(record->webPort, 8080);
}

TEST(TerminalSpec, RefusesMalformedDescriptions) {
    // Apart from the empty text, each description has one defect: a five-byte MAC, an octet of
    // 300, a seventh field of 65536, one past 16 bits, or eight fields instead of nine.
    for (const char* description : {"", "00:0E:C6:A1:02,10.1.2.3,255.0.0.0,10.0.0.1,M,sw,1,1,80",
                                    "00:0E:C6:A1:02:FF,10.1.2.300,255.0.0.0,10.0.0.1,M,sw,1,1,80",
                                    "00:0E:C6:A1:02:FF,10.1.2.3,255.0.0.0,10.0.0.1,M,sw,65536,1,80",
                                    "00:0E:C6:A1:02:FF,10.1.2.3,255.0.0.0,10.0.0.1,M,sw,1,1"}) {
        EXPECT_FALSE(parseTerminalDescription(description)) << description;
    }
}

TEST(TerminalSpec, GeneratedTerminalsHaveDistinctMacsAndAddresses) {
    const auto terminals = generateTerminals(300, {10, 51, 1, 250});
    ASSERT_EQ(terminals.size(), 300u);
    EXPECT_EQ(terminals[0].ipAddress, (protocol::Ipv4{10, 51, 1, 250}));
    // Addresses count up with a carry into the third octet: 250 + 10 = 260, which is 256 + 4, so
    // 1.250 becomes 2.4.
    EXPECT_EQ(terminals[10].ipAddress, (protocol::Ipv4{10, 51, 2, 4}));
    // The index fills the last two bytes, high byte first: 299 = 1 * 256 + 43.
    EXPECT_EQ(terminals[299].mac, (protocol::MacAddress{2, 0, 0, 0, 1, 43}));
    // Indexes 0 and 256 share a low byte, so a MAC numbered by one byte alone would repeat here.
    EXPECT_NE(terminals[0].mac, terminals[256].mac);
}

} // namespace
} // namespace ombrix::sim
