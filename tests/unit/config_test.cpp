// Picking a device, the editor-field checks, the request built from field texts, and Alter's sending.
#include "config/config_change.h"
#include "config/config_request.h"
#include "config/selection.h"
#include "protocol/integer_text.h"
#include "testkit/doubles.h"
#include "testkit/local_addresses.h"

#include <gtest/gtest.h>

namespace ombrix::config {
namespace {

using testing::RecordingEndpoint;
using testing::RecordingPause;

// The same MAC as the bytes in the record and the request below, written as the table shows it:
// two hex digits a byte, with blanks between.
const std::string Mac = "00 0E C6 A1 02 FF";

// Passes every check and makes a full request. Tests change one or two fields of a fresh copy, so
// a verdict can be traced to that change.
EditorFields validFields() {
    EditorFields f;
    f.ip = {"192", "168", "1", "100"};
    f.mask = {"255", "255", "255", "0"};
    f.gateway = {"192", "168", "1", "1"};
    f.softwareIp = "10.0.0.5";
    f.softwarePort = "5051";
    f.terminalId = "1";
    return f;
}

// Splits at the first three dots only: missing parts stay empty, and anything after the third dot
// stays in the last part, so 1.2.3.4.5 ends with 4.5.
TEST(Selection, SplitAddress) {
    EXPECT_EQ(splitAddress("192.168.0.66"), (std::array<std::string, 4>{"192", "168", "0", "66"}));
    EXPECT_EQ(splitAddress("1.2"), (std::array<std::string, 4>{"1", "2", "", ""}));
    EXPECT_EQ(splitAddress("1.2.3.4.5"), (std::array<std::string, 4>{"1", "2", "3", "4.5"}));
}

TEST(Selection, RowsWithoutADeviceSelectNothing) {
    discovery::DeviceTable table;
    table.writeHeaders();
    // So far the table has only its headers, so row 1 holds no device, and both functions have to
    // say so instead of returning empty fields.
    EXPECT_FALSE(selectRow(table, 1));
    EXPECT_FALSE(webPageAddress(table, 1));
    protocol::DeviceRecord record;
    record.ipAddress = {192, 168, 0, 66};
    record.subnetMask = {255, 255, 255, 0};
    record.gateway = {192, 168, 0, 1};
    record.mac = {0x00, 0x0E, 0xC6, 0xA1, 0x02, 0xFF};
    record.softwareIp = "sw";
    record.softwarePort = 5051;
    record.terminalId = 9;
    table.appendDevice(record);
    EXPECT_FALSE(selectRow(table, 2)); // the trailing empty row
    const auto fields = selectRow(table, 1);
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->mac, Mac);
    EXPECT_EQ(fields->ip, (std::array<std::string, 4>{"192", "168", "0", "66"}));
    EXPECT_EQ(fields->mask, (std::array<std::string, 4>{"255", "255", "255", "0"}));
    EXPECT_EQ(fields->gateway, (std::array<std::string, 4>{"192", "168", "0", "1"}));
    EXPECT_EQ(fields->softwareIp, "sw");
    EXPECT_EQ(fields->softwarePort, "5051");
    EXPECT_EQ(fields->terminalId, "9");
    EXPECT_EQ(webPageAddress(table, 1), "http://192.168.0.66:0"); // web port 0 is not validated
}

// edit is applied to valid fields. illegal is the group expected to be reported, or empty if all
// pass, and name is what a failure prints.
struct CheckCase {
    const char* name;
    std::function<void(EditorFields&)> edit;
    std::optional<FieldGroup> illegal;
    bool shortRequest;
};

TEST(FieldChecks, GroupsInOrder) {
    using G = FieldGroup;
    // The zero test of the address compares texts, not numbers: 0 is illegal in the first and last
    // part, while 00 and a blank before 0 pass. A text that is no number, such as 7a, passes too
    // and is caught later, when the request is built.
    const std::vector<CheckCase> cases = {
        {"valid", [](auto&) {}, std::nullopt, false},
        {"ip2_empty", [](auto& f) { f.ip[1] = ""; }, G::IpAddress, false},
        {"ip_all_zero",
         [](auto& f) {
             f.ip = {"0", "0", "0", "0"};
         },
         G::IpAddress, false},
        {"ip1_zero", [](auto& f) { f.ip[0] = "0"; }, G::IpAddress, false},
        {"ip4_zero", [](auto& f) { f.ip[3] = "0"; }, G::IpAddress, false},
        {"ip1_double_zero_legal", [](auto& f) { f.ip[0] = "00"; }, std::nullopt, false},
        {"ip4_blank_zero_not_zero", [](auto& f) { f.ip[3] = " 0"; }, std::nullopt, false},
        {"ip3_300", [](auto& f) { f.ip[2] = "300"; }, G::IpAddress, false},
        {"ip3_minus_1", [](auto& f) { f.ip[2] = "-1"; }, G::IpAddress, false},
        {"ip3_unconvertible_left_to_conversion", [](auto& f) { f.ip[2] = "7a"; }, std::nullopt, false},
        {"mask_255_0_0_0",
         [](auto& f) {
             // Zeros are legal in a mask after its first part, unlike in the last part of the
             // address.
             f.mask = {"255", "0", "0", "0"};
         },
         std::nullopt, false},
        {"mask1_zero", [](auto& f) { f.mask[0] = "0"; }, G::SubnetMask, false},
        {"mask4_empty", [](auto& f) { f.mask[3] = ""; }, G::SubnetMask, false},
        {"mask2_256", [](auto& f) { f.mask[1] = "256"; }, G::SubnetMask, false},
        {"gateway_all_zero_short",
         [](auto& f) {
             // Four zeros mean no gateway. That is legal and turns the request into a short one.
             f.gateway = {"0", "0", "0", "0"};
         },
         std::nullopt, true},
        {"gateway_0_0_0_1",
         [](auto& f) {
             // A first part of 0 is legal only if the other three are 0 as well.
             f.gateway = {"0", "0", "0", "1"};
         },
         G::Gateway, false},
        {"gateway_0_1_0_0",
         [](auto& f) {
             f.gateway = {"0", "1", "0", "0"};
         },
         G::Gateway, false},
        {"gateway_10_0_0_0",
         [](auto& f) {
             f.gateway = {"10", "0", "0", "0"};
         },
         std::nullopt, false},
        {"gateway_192_168_1_0",
         [](auto& f) {
             // Unlike the address, a gateway may end in 0.
             f.gateway = {"192", "168", "1", "0"};
         },
         std::nullopt, false},
        {"gateway_empty", [](auto& f) { f.gateway[2] = ""; }, G::Gateway, false},
        {"gateway_999", [](auto& f) { f.gateway[3] = "999"; }, G::Gateway, false},
        {"ip_and_gateway_illegal_reports_ip",
         [](auto& f) {
             // Groups are checked in order and the first illegal one is reported, so the gateway
             // is not mentioned.
             f.ip[0] = "0";
             f.gateway[0] = "";
         },
         G::IpAddress, false},
        {"port_65536", [](auto& f) { f.softwarePort = "65536"; }, G::SoftwarePort, false},
        {"port_minus_1", [](auto& f) { f.softwarePort = "-1"; }, G::SoftwarePort, false},
        {"port_65535", [](auto& f) { f.softwarePort = "65535"; }, std::nullopt, false},
        {"terminal_id_70000", [](auto& f) { f.terminalId = "70000"; }, G::TerminalId, false},
        {"short_request_ignores_port_range",
         [](auto& f) {
             // A short request does not carry the port, so 70000 is let through here, though 65536
             // is illegal in a full one.
             f.gateway = {"0", "0", "0", "0"};
             f.softwarePort = "70000";
         },
         std::nullopt, true},
    };
    for (const auto& c : cases) {
        EditorFields fields = validFields();
        c.edit(fields);
        const FieldVerdict verdict = checkFields(fields);
        EXPECT_EQ(verdict.illegal, c.illegal) << c.name;
        EXPECT_EQ(verdict.shortRequest, c.shortRequest) << c.name;
    }
    // The blank at the end belongs to each text and is compared too.
    EXPECT_STREQ(illegalGroupText(G::IpAddress), "The format of IP Address field is illegal ");
    EXPECT_STREQ(illegalGroupText(G::SubnetMask), "The format of Sub Mask field is illegal ");
    EXPECT_STREQ(illegalGroupText(G::Gateway), "The format of Gateway field is illegal ");
}

TEST(RequestFromFields, FullRequestBytes) {
    EditorFields f = validFields();
    // The conversion takes hex, so 0x1F becomes 31, and a leading blank, so the next field becomes
    // 7.
    f.ip[2] = "0x1F";
    f.ip[3] = " 7";
    // A single byte above 127 has to arrive as it is; re-encoded as UTF-8 it would take two bytes
    // and shift the rest.
    f.softwareIp = std::string("caf\xE9", 4);
    const protocol::Bytes request = buildRequestFromFields(Mac, f, false);
    ASSERT_EQ(request.size(), 108u);
    // From byte 20: six of MAC, four each of address, mask and gateway, then the port with its
    // high byte first, 5051 being 0x13BB. The software address follows at 40 and the terminal ID
    // at 104.
    EXPECT_EQ(protocol::Bytes(request.begin() + 20, request.begin() + 40),
              (protocol::Bytes{0x00, 0x0E, 0xC6, 0xA1, 0x02, 0xFF, 192, 168, 31,   7,
                               255,  255,  255,  0,    192,  168,  1,   1,   0x13, 0xBB}));
    EXPECT_EQ(protocol::Bytes(request.begin() + 40, request.begin() + 45), (protocol::Bytes{'c', 'a', 'f', 0xE9, 0}));
    EXPECT_EQ(request[104], 0x00);
    EXPECT_EQ(request[105], 0x01);
}

TEST(RequestFromFields, SoftwareIpLengths) {
    // Empty, partly filled and completely full. At 64 there is no room for a closing zero, and
    // byte 104, the high byte of terminal ID 1, must still be 0, which shows that the text does
    // not run over.
    for (std::size_t length : {std::size_t{0}, std::size_t{10}, std::size_t{64}}) {
        EditorFields f = validFields();
        f.softwareIp = std::string(length, 'a');
        const protocol::Bytes request = buildRequestFromFields(Mac, f, false);
        for (std::size_t i = 0; i < 64; ++i) EXPECT_EQ(request[40 + i], i < length ? 'a' : 0) << length << " at " << i;
        EXPECT_EQ(request[104], 0x00);
    }
}

TEST(RequestFromFields, ShortRequestIs34BytesEndingWithTheMask) {
    EditorFields f = validFields();
    f.gateway = {"0", "0", "0", "0"};
    const protocol::Bytes request = buildRequestFromFields(Mac, f, true);
    // The full layout cut off after the mask, which takes bytes 30 to 33: gateway, port, software
    // address and terminal ID are not sent.
    ASSERT_EQ(request.size(), 34u);
    EXPECT_EQ(protocol::Bytes(request.begin() + 30, request.end()), (protocol::Bytes{255, 255, 255, 0}));
}

TEST(RequestFromFields, TextsThatDoNotConvertRaiseTheConversionError) {
    const std::vector<std::pair<std::function<void(EditorFields&)>, std::string>> cases = {
        {[](auto& f) { f.ip[2] = "7 "; }, "'7 ' is not a valid integer value"},
        {[](auto& f) { f.ip[2] = "7a"; }, "'7a' is not a valid integer value"},
        {[](auto& f) { f.softwarePort = ""; }, "'' is not a valid integer value"},
        {[](auto& f) { f.terminalId = "x"; }, "'x' is not a valid integer value"},
    };
    for (const auto& [edit, message] : cases) {
        // The port and terminal ID have to convert even for a short request, which does not carry
        // them.
        for (bool shortRequest : {false, true}) {
            EditorFields f = validFields();
            edit(f);
            try {
                buildRequestFromFields(Mac, f, shortRequest);
                // Without this a call that throws nothing would pass the test unnoticed.
                ADD_FAILURE() << "no error for " << message;
            } catch (const protocol::FieldNumberError& e) {
                EXPECT_EQ(std::string(e.what()), message);
            }
        }
    }
}

class AlterTest : public ::testing::Test {
protected:
    // Reads the members at the time of the call, so a test sets them first. selectedMac is changed
    // by the run: it is cleared once the sending is done.
    std::optional<FieldGroup> run() { return ConfigChange(endpoint, pause).run(selectedMac, fields, addresses); }
    discovery::LocalAddressTable addresses = testing::localAddresses({"10.0.0.1", "0.0.0.0", "10.0.1.1"});
    RecordingEndpoint endpoint;
    RecordingPause pause;
    EditorFields fields = validFields();
    std::string selectedMac = Mac;
};

TEST_F(AlterTest, BroadcastsFromEachUsableAddressThenForgetsTheTerminal) {
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_EQ(endpoint.calls, (std::vector<std::string>{"open 10.0.0.1", "broadcast 108 5051", "close", "open 10.0.1.1",
                                                        "broadcast 108 5051", "close"}));
    EXPECT_EQ(pause.pauses, (std::vector<int>{300, 300}));
    EXPECT_EQ(selectedMac, "");
    // selectedMac is empty by now, so the endpoint is not touched and the count stays at the six
    // calls of the first run.
    run(); // a second press does nothing
    EXPECT_EQ(endpoint.calls.size(), 6u);
}

TEST_F(AlterTest, IllegalGroupIsReturnedAndNothingSent) {
    fields.ip[1] = "";
    EXPECT_EQ(run(), FieldGroup::IpAddress);
    EXPECT_TRUE(endpoint.calls.empty());
    // The terminal stays picked, so the user can correct the field and try again.
    EXPECT_EQ(selectedMac, Mac);
}

TEST_F(AlterTest, ConversionAndEndpointErrorsKeepTheTerminalPicked) {
    // An empty port passes the field check and fails in the conversion. That comes before the
    // endpoint is opened, so nothing has been sent when the error is thrown.
    fields.softwarePort = "";
    EXPECT_THROW(run(), protocol::FieldNumberError);
    EXPECT_TRUE(endpoint.calls.empty());
    EXPECT_EQ(selectedMac, Mac);

    fields.softwarePort = "5051";
    // Here the request is built and the failure comes from the endpoint. The terminal is forgotten
    // only after the sending has ended without an error.
    endpoint.failOn = "open";
    EXPECT_THROW(run(), platform::SocketError);
    EXPECT_EQ(selectedMac, Mac);
}

TEST_F(AlterTest, NoUsableAddressSendsNothingButForgetsTheTerminal) {
    // With a count of 0 no address is tried. This still counts as a completed run, so the terminal
    // is forgotten though nothing was sent.
    addresses.count = 0;
    run();
    EXPECT_TRUE(endpoint.calls.empty());
    EXPECT_EQ(selectedMac, "");
}

} // namespace
} // namespace ombrix::config
