// Byte layouts of the four datagrams, checked against literal bytes.
#include "protocol/classify.h"
#include "protocol/records.h"
#include "protocol/requests.h"

#include <gtest/gtest.h>

namespace ombrix::protocol {
namespace {

// Fifteen bytes, spelled out here and not taken from the code under test, so that a changed
// signature there is noticed.
const Bytes SignatureBytes = {'Z', 'E', 'K', 'R', 'O', ' ', 'T', 'E', 'C', 'H', ' ', 'I', 'N', 'C', '.'};

// The values differ from field to field, so that swapped fields show up in the byte checks. Port
// 5051 is 0x13BB, two unequal bytes that also reveal a wrong byte order.
ConfigSettings sampleSettings() {
    ConfigSettings s;
    s.mac = {0x00, 0x0E, 0xC6, 0xA1, 0x02, 0xFF};
    s.ipAddress = {192, 168, 1, 100};
    s.subnetMask = {255, 255, 255, 0};
    s.gateway = {192, 168, 1, 1};
    s.softwarePort = 5051;
    s.softwareIp = "10.0.0.5";
    s.terminalId = 1;
    return s;
}

// Does no bounds check: offset + count must not exceed the size, which is why tests assert the
// length of a request before slicing it.
Bytes slice(const Bytes& bytes, std::size_t offset, std::size_t count) {
    return Bytes(bytes.begin() + static_cast<long>(offset), bytes.begin() + static_cast<long>(offset + count));
}

TEST(SearchRequest, IsTheSignatureFollowedByFiveZeroBytes) {
    Bytes expected = SignatureBytes;
    expected.insert(expected.end(), {0, 0, 0, 0, 0});
    EXPECT_EQ(buildSearchRequest(), expected);
}

TEST(ConfigRequest, FullRequestPlacesEveryField) {
    const Bytes request = buildConfigRequest(sampleSettings(), false);
    ASSERT_EQ(request.size(), 108u);
    EXPECT_EQ(slice(request, 0, 15), SignatureBytes);
    // The five bytes after the signature are where a search request has zeros; the 2 at byte 16 is
    // what sets a configuration request apart.
    EXPECT_EQ(slice(request, 15, 5), (Bytes{0, 2, 0, 0, 0}));
    EXPECT_EQ(slice(request, 20, 6), (Bytes{0x00, 0x0E, 0xC6, 0xA1, 0x02, 0xFF}));
    EXPECT_EQ(slice(request, 26, 12), (Bytes{192, 168, 1, 100, 255, 255, 255, 0, 192, 168, 1, 1}));
    // Ports go high byte first: 0x13 * 256 + 0xBB = 4864 + 187 = 5051.
    EXPECT_EQ(slice(request, 38, 2), (Bytes{0x13, 0xBB}));
    // The software IP has 64 bytes, 40 to 103. Its eight characters and a zero end at byte 48, and
    // the 55 bytes left are zero as well.
    EXPECT_EQ(slice(request, 40, 9), (Bytes{'1', '0', '.', '0', '.', '0', '.', '5', 0}));
    EXPECT_EQ(slice(request, 49, 55), Bytes(55, 0));
    // Terminal ID 1, high byte first, followed by two zero bytes that complete the 108.
    EXPECT_EQ(slice(request, 104, 4), (Bytes{0x00, 0x01, 0, 0}));
}

TEST(ConfigRequest, ShortRequestIsTheFirst34Bytes) {
    const Bytes full = buildConfigRequest(sampleSettings(), false);
    const Bytes shortRequest = buildConfigRequest(sampleSettings(), true);
    // 15 signature bytes, 5 command bytes, 6 of MAC, 4 of address and 4 of mask make 34. The
    // gateway would start at byte 34, so it and all that follows stay out.
    ASSERT_EQ(shortRequest.size(), 34u);
    EXPECT_EQ(shortRequest, slice(full, 0, 34));
    EXPECT_EQ(shortRequest.back(), 0); // fourth byte of the mask 255.255.255.0
    EXPECT_EQ(shortRequest[32], 255);
}

// The field is exactly 64 bytes: shorter text is padded with zeros, longer text is cut, and text
// that fills it has no closing zero.
TEST(ConfigRequest, SoftwareIpFieldLengths) {
    struct Case {
        std::string text;
        Bytes field; // bytes 40..103
        std::uint8_t atTerminalIdHigh;
    };
    auto settings = sampleSettings();
    // The high byte 0xAB lands at byte 104, right behind the text field. A text written one byte
    // too far, such as a closing zero after 64 characters, would overwrite it.
    settings.terminalId = 0xAB01;
    const std::string sixtyFour(64, 'a');
    // The explicit length keeps the zero byte in the string; without it the text would end after
    // the a. The zero is copied like any other byte and the b behind it still reaches the request.
    const std::string withZero("a\0b", 3);
    const std::vector<Case> cases = {
        {"", Bytes(64, 0), 0xAB},
        {sixtyFour, Bytes(64, 'a'), 0xAB},
        {sixtyFour + "tail", Bytes(64, 'a'), 0xAB},
        {"\xE9\xFF",
         [] {
             Bytes b(64, 0);
             b[0] = 0xE9;
             b[1] = 0xFF;
             return b;
         }(),
         0xAB},
        {withZero,
         [] {
             Bytes b(64, 0);
             b[0] = 'a';
             b[2] = 'b';
             return b;
         }(),
         0xAB},
    };
    for (const auto& c : cases) {
        settings.softwareIp = c.text;
        const Bytes request = buildConfigRequest(settings, false);
        EXPECT_EQ(slice(request, 40, 64), c.field) << "text of " << c.text.size() << " bytes";
        EXPECT_EQ(request[104], c.atTerminalIdHigh);
    }
}

// A 512-byte record as a terminal would send it, with the fields put in by hand at fixed offsets.
// The 0xAA filler also follows the closing zeros of both texts, so a reader that runs past a zero
// picks up visible rubbish.
Bytes recordBlock() {
    Bytes block(512, 0xAA); // bytes the PC does not interpret are noise here
    const std::string model = "OT-100";
    std::copy(model.begin(), model.end(), block.begin() + 52);
    block[52 + model.size()] = 0;
    // Twenty bytes from offset 84: address at 84, mask at 88, gateway at 92, MAC at 96 and web
    // port at 102, where 0x0050 is 80.
    const Bytes fields = {192, 168, 1,    100,  255,  255,  255,  0,    192,  168,
                          1,   1,   0x00, 0x0E, 0xC6, 0xA1, 0x02, 0xFF, 0x00, 0x50};
    std::copy(fields.begin(), fields.end(), block.begin() + 84);
    block[108] = 0x13;
    block[109] = 0xBB;
    const std::string software = "10.0.0.5";
    std::copy(software.begin(), software.end(), block.begin() + 110);
    block[110 + software.size()] = 0;
    // Terminal ID at 174, straight after the 64 bytes of software IP, set to its highest value:
    // 0xFFFF is 65535.
    block[174] = 0xFF;
    block[175] = 0xFF;
    return block;
}

TEST(DeviceRecordDecoding, ReadsEveryFieldAtItsOffset) {
    const Bytes block = recordBlock();
    const DeviceRecord record = decodeDeviceRecord(RecordView(block.data(), 512));
    EXPECT_EQ(record.modelName, "OT-100");
    EXPECT_EQ(record.ipAddress, (Ipv4{192, 168, 1, 100}));
    EXPECT_EQ(record.subnetMask, (Ipv4{255, 255, 255, 0}));
    EXPECT_EQ(record.gateway, (Ipv4{192, 168, 1, 1}));
    EXPECT_EQ(record.mac, (MacAddress{0x00, 0x0E, 0xC6, 0xA1, 0x02, 0xFF}));
    EXPECT_EQ(record.webPort, 80);
    EXPECT_EQ(record.softwarePort, 5051);
    EXPECT_EQ(record.softwareIp, "10.0.0.5");
    EXPECT_EQ(record.terminalId, 65535);
}

TEST(DeviceRecordDecoding, TextFieldsEndAtTheirZeroByteOrTheirOwnField) {
    Bytes block = recordBlock();
    block[52] = 0;                                            // empty model name
    // Byte 174, the next one, is 0xFF from the terminal ID, so reading on past the field would
    // give a 65th character.
    std::fill(block.begin() + 110, block.begin() + 174, 'x'); // Software IP without a zero byte
    DeviceRecord record = decodeDeviceRecord(RecordView(block.data(), 512));
    EXPECT_EQ(record.modelName, "");
    EXPECT_EQ(record.softwareIp, std::string(64, 'x'));

    // Overwrites the zero at 52 as well. The field ends at byte 83; the 192 of the address follows
    // it and must not join the name.
    std::fill(block.begin() + 52, block.begin() + 84, '\xC4'); // 8-bit model name filling its field
    record = decodeDeviceRecord(RecordView(block.data(), 512));
    EXPECT_EQ(record.modelName, std::string(32, '\xC4'));
}

TEST(DeviceRecordDecoding, EncodingRoundTrips) {
    const Bytes block = recordBlock();
    const DeviceRecord record = decodeDeviceRecord(RecordView(block.data(), 512));
    const Bytes encoded = encodeDeviceRecord(record);
    EXPECT_EQ(decodeDeviceRecord(RecordView(encoded.data(), 512)).softwareIp, record.softwareIp);
    // Bytes 84 to 103 are compared directly because decoded fields fill them completely. The block
    // as a whole could not match: its 0xAA filler is in no field of the record, so encoding cannot
    // bring it back.
    EXPECT_EQ(slice(encoded, 84, 20), slice(block, 84, 20));
}

// One datagram to build and what classifying it must give; recordBytes is the expected size of the
// records part, 0 for acknowledgements.
struct ClassifyCase {
    const char* name;
    std::size_t length;
    int byte16; // -1: leave zero
    DatagramKind kind;
    std::size_t recordBytes;
};

class Classification : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(Classification, FollowsTheRulesInOrder) {
    const auto& c = GetParam();
    Bytes datagram(c.length, 0);
    // The code goes to index 16, which takes at least 17 bytes.
    if (c.byte16 >= 0 && c.length > 16) datagram[16] = static_cast<std::uint8_t>(c.byte16);
    // A shorter datagram gets the code in its last byte instead. With 16 bytes that is index 15,
    // which must not be taken for an acknowledgement.
    if (c.byte16 >= 0 && c.length <= 16 && c.length > 0) datagram.back() = static_cast<std::uint8_t>(c.byte16);
    const auto result = classifyDatagram(datagram);
    EXPECT_EQ(result.kind, c.kind);
    EXPECT_EQ(result.records.size(), c.recordBytes);
}

// The cases spell out the precedence. From 17 bytes up, 0x03 or 0xFE at byte 16 decides whatever
// the length, even at 512 or 1024. Otherwise the length decides: 0, 512 and 1024 are records,
// anything longer than 1024 is cut to 1024, and lengths such as 100 or 600 are ignored.
INSTANTIATE_TEST_SUITE_P(
    Datagrams, Classification,
    ::testing::Values(ClassifyCase{"empty", 0, -1, DatagramKind::Records, 0},
                      ClassifyCase{"one_record", 512, -1, DatagramKind::Records, 512},
                      ClassifyCase{"two_records", 1024, -1, DatagramKind::Records, 1024},
                      ClassifyCase{"longer_than_1024", 1100, -1, DatagramKind::Records, 1024},
                      ClassifyCase{"odd_600", 600, -1, DatagramKind::Ignored, 0},
                      ClassifyCase{"odd_100", 100, -1, DatagramKind::Ignored, 0},
                      ClassifyCase{"ack_success_17", 17, 0x03, DatagramKind::AckSuccess, 0},
                      ClassifyCase{"ack_failure_20", 20, 0xFE, DatagramKind::AckFailure, 0},
                      ClassifyCase{"ack_beats_record_512", 512, 0xFE, DatagramKind::AckFailure, 0},
                      ClassifyCase{"ack_beats_records_1024", 1024, 0x03, DatagramKind::AckSuccess, 0},
                      ClassifyCase{"ack_in_long_datagram", 1500, 0x03, DatagramKind::AckSuccess, 0},
                      ClassifyCase{"sixteen_bytes_never_ack", 16, 0x03, DatagramKind::Ignored, 0},
                      ClassifyCase{"other_code_17", 17, 0x02, DatagramKind::Ignored, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Classification, RecordsAreTheFirst1024BytesInOrder) {
    Bytes datagram(1100, 0);
    // Byte 16 stays zero, so no acknowledgement code gets in the way; the two marks sit at the
    // same offset of consecutive 512-byte records. The last 76 of the 1100 bytes are dropped.
    datagram[96] = 0x11;       // MAC of the first record
    datagram[512 + 96] = 0x22; // MAC of the second
    const auto result = classifyDatagram(datagram);
    ASSERT_EQ(result.records.size(), 1024u);
    EXPECT_EQ(result.records[96], 0x11);
    EXPECT_EQ(result.records[512 + 96], 0x22);
}

TEST(ConfigRequestParsing, ReadsBackWhatWasBuiltAndRefusesOtherDatagrams) {
    const auto full = parseConfigRequest(buildConfigRequest(sampleSettings(), false));
    ASSERT_TRUE(full);
    EXPECT_FALSE(full->shortRequest);
    EXPECT_EQ(full->settings.softwareIp, "10.0.0.5");
    EXPECT_EQ(full->settings.softwarePort, 5051);
    const auto shortOne = parseConfigRequest(buildConfigRequest(sampleSettings(), true));
    ASSERT_TRUE(shortOne);
    EXPECT_TRUE(shortOne->shortRequest);
    EXPECT_EQ(shortOne->settings.gateway, (Ipv4{0, 0, 0, 0}));
    EXPECT_FALSE(parseConfigRequest(buildSearchRequest()));
    // The right length for a full request, but without the signature.
    EXPECT_FALSE(parseConfigRequest(Bytes(108, 0)));
}

// The journal records what Alter's request carried without reading its bytes back: the two must
// agree for every request, short or full, whatever its software IP holds.
TEST(ConfigRequestParsing, WhatARequestCarriesIsWhatATerminalReadsFromIt) {
    const auto withSoftwareIp = [](std::string text) {
        ConfigSettings settings = sampleSettings();
        settings.softwareIp = std::move(text);
        return settings;
    };
    // The edges of the 64-byte text field: empty, a zero byte inside, exactly full, too long and
    // 8-bit. Of the 70 characters the request holds 64, so settingsCarried must cut the text in
    // the same way.
    const ConfigSettings cases[] = {
        sampleSettings(),
        withSoftwareIp(""),
        withSoftwareIp(std::string("10.0\0.5", 8)),
        withSoftwareIp(std::string(64, 'x')),
        withSoftwareIp(std::string(70, 'y')),
        withSoftwareIp("caf\xE9\xFF"),
    };
    for (const auto& settings : cases) {
        // A short request ends with the mask, so settingsCarried has to give the later fields the
        // same values that the parser gives to fields it did not receive.
        for (const bool shortRequest : {false, true}) {
            const auto read = parseConfigRequest(buildConfigRequest(settings, shortRequest));
            ASSERT_TRUE(read);
            EXPECT_EQ(settingsCarried(settings, shortRequest), read->settings)
                << ::testing::PrintToString(settings.softwareIp) << (shortRequest ? " short" : " full");
        }
    }
}

} // namespace
} // namespace ombrix::protocol
