// The reply store, the receive handler and the rows that WriteIP builds from them.
#include "discovery/discovery_cycle.h"
#include "discovery/receive_handler.h"
#include "protocol/classify.h"
#include "protocol/ipv4.h"
#include "protocol/mac_address.h"

#include <gtest/gtest.h>

namespace ombrix::discovery {
namespace {

// macTail tells devices apart; ipTail tells two answers of the same device apart, so a test can
// see which of them was kept.
protocol::Bytes record(std::uint8_t macTail, std::uint8_t ipTail = 100) {
    protocol::DeviceRecord r;
    r.modelName = "OT-100";
    r.ipAddress = {192, 168, 1, ipTail};
    r.subnetMask = {255, 255, 255, 0};
    r.gateway = {192, 168, 1, 1};
    r.mac = {0x00, 0x0E, 0xC6, 0xA1, 0x02, macTail};
    r.webPort = 80;
    r.softwarePort = 5051;
    r.softwareIp = "10.0.0.5";
    r.terminalId = 256;
    return protocol::encodeDeviceRecord(r);
}

// Two records back to back in one datagram, which the receive handler has to take apart.
protocol::Bytes join(const protocol::Bytes& a, const protocol::Bytes& b) {
    protocol::Bytes both = a;
    both.insert(both.end(), b.begin(), b.end());
    return both;
}

// Keeps the text and not the kind, so the tests also pin the wording the user reads.
class RecordingSink final : public AcknowledgementSink {
public:
    std::vector<std::string> texts;
    void post(const Acknowledgement& ack) override { texts.push_back(ackText(ack)); }
};

class ReplyFixture : public ::testing::Test {
protected:
    ReplyBuffer replies;
    RecordingSink acks;
    DeviceTable table;
    void receive(const protocol::Bytes& datagram) { receiveDatagram(datagram, replies, acks); }
    void SetUp() override { table.writeHeaders(); }
};

TEST(CellText, AddressesAndMacs) {
    EXPECT_EQ(protocol::ipv4Text({192, 168, 1, 100}), "192.168.1.100");
    EXPECT_EQ(protocol::ipv4Text({0, 0, 0, 0}), "0.0.0.0");
    EXPECT_EQ(protocol::macText({0x00, 0x0E, 0xC6, 0xA1, 0x02, 0xFF}), "00 0E C6 A1 02 FF");
}

TEST_F(ReplyFixture, NewTableHasHeadersAndOneEmptyRow) {
    EXPECT_EQ(table.rowCount(), 2);
    EXPECT_EQ(table.cell(0, 0), "");
    EXPECT_EQ(table.cell(1, 0), "Terminal ID");
    EXPECT_EQ(table.cell(9, 0), "WEB Port");
    for (int c = 0; c < DeviceTable::ColCount; ++c) EXPECT_EQ(table.cell(c, 1), "");
}

TEST_F(ReplyFixture, RecordsBecomeRowsInArrivalOrderOncePerMac) {
    receive(record(0x01));
    // The copy has another IP address, 7 instead of 100, yet is dropped: the MAC alone decides.
    receive(join(record(0x02), record(0x01, 7))); // a second copy of 01 in the pair is dropped
    receive(record(0x03));
    receive(record(0x02, 9));
    WriteIP(replies, table);
    // One header, three devices and an empty row at the end, which the last check of this test
    // reads.
    ASSERT_EQ(table.rowCount(), 5);
    const std::vector<std::string> expected = {
        "1",        "256",  "OT-100", "192.168.1.100", "255.255.255.0", "192.168.1.1", "00 0E C6 A1 02 01",
        "10.0.0.5", "5051", "80"};
    for (int c = 0; c < DeviceTable::ColCount; ++c) EXPECT_EQ(table.cell(c, 1), expected[c]) << "column " << c;
    EXPECT_EQ(table.cell(MacAddressColumn, 2), "00 0E C6 A1 02 02");
    EXPECT_EQ(table.cell(IpAddressColumn, 2), "192.168.1.100"); // the first record of 02 wins
    EXPECT_EQ(table.cell(RowNumberColumn, 3), "3");
    EXPECT_EQ(table.cell(MacAddressColumn, 4), "");
}

TEST_F(ReplyFixture, PairWithEqualMacsGivesOneRowAndDifferentMacsTwo) {
    receive(join(record(0x05), record(0x05)));
    WriteIP(replies, table);
    EXPECT_EQ(table.deviceCount(), 1);
    table.clearDevices();
    // The rows and the stored replies are separate, so both are emptied before the second half.
    replies.reset();
    receive(join(record(0x05), record(0x06)));
    WriteIP(replies, table);
    EXPECT_EQ(table.deviceCount(), 2);
}

TEST_F(ReplyFixture, AcknowledgementsArePostedAndStoreNothing) {
    protocol::Bytes success = record(0x01);
    // Still a full device record apart from this byte, which is enough to make it an
    // acknowledgement: it must be posted and not stored.
    success[16] = 0x03;
    receive(success);
    receive(protocol::buildConfigAck(0xFE));
    // Neither the 600 zero bytes nor the empty datagram may leave a trace, in the queue of texts
    // or in the store.
    receive(protocol::Bytes(600, 0));
    receive(protocol::Bytes{});
    EXPECT_EQ(acks.texts, (std::vector<std::string>{"Success ! Please Refresh Again After 5 Seconds !", "Failure !"}));
    EXPECT_EQ(replies.fillCount(), 0u);
}

TEST_F(ReplyFixture, TheStoreKeepsTheFirst2000RecordsAndNeverWritesPastItsEnd) {
    // The cast wraps after 255, so MACs repeat here and still take a place each. Duplicates are
    // dropped when the rows are built, not in the store.
    for (int i = 0; i < 1999; ++i) receive(record(static_cast<std::uint8_t>(i)));
    receive(join(record(0xAA), record(0xBB))); // only the first fits
    receive(record(0xCC));
    EXPECT_EQ(replies.recordCount(), 2000u);
    EXPECT_EQ(replies.fillCount(), ReplyBuffer::Capacity);
    // The last place, index 1999, still holds AA, so neither BB nor CC was written over it.
    EXPECT_EQ(protocol::decodeDeviceRecord(replies.record(1999)).mac[5], 0xAA);
}

TEST(AcknowledgementQueue, KeepsArrivalOrderAndDropsBeyondSixteenWaiting) {
    AcknowledgementQueue queue;
    int notified = 0;
    queue.setNotifier([&] { ++notified; });
    // Successes at every third place make a lost or swapped entry visible.
    auto kindOf = [](int i) { return i % 3 == 0 ? AckKind::Success : AckKind::Failure; };
    for (int i = 0; i < 20; ++i) queue.post({kindOf(i)});
    // Only the 16 accepted posts notify; the other 20 - 16 = 4 are counted as dropped, and it is
    // the newest that go.
    EXPECT_EQ(notified, 16);
    EXPECT_EQ(queue.dropped(), 4u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(queue.take(), Acknowledgement{kindOf(i)}) << i;
    EXPECT_FALSE(queue.take());
    // Once drained, the queue accepts posts again.
    queue.post({AckKind::Success});
    EXPECT_EQ(queue.take(), Acknowledgement{AckKind::Success});
}

} // namespace
} // namespace ombrix::discovery
