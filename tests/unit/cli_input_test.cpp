// The command line's reading of what users give it, without any network: CSV files as
// spreadsheets write them, the batch file's header and rows planned against a search's result,
// and setting values read as numbers.
#include "files/batch_file.h"
#include "files/csv_file.h"
#include "files/settings_input.h"
#include "protocol/records.h"
#include "testkit/answers.h"
#include "words/plan_words.h"
#include "words/site_marks.h"

#include <gtest/gtest.h>

namespace ombrix::cli {
namespace {

using namespace ombrix::files;
using namespace ombrix::words;

using config::Setting;
using session::BatchPlan;
using session::planBatch;
using Texts = std::vector<std::string>;

// Text goes through readCsv, readBatchFile, planBatch, checkSite and readSetting, and the results
// are compared with exact records, values and problem texts, so rewording a message breaks a test
// just as a changed rule does. A batch takes two steps: readBatchFile reports what the file alone
// shows, and the entries of a file without problems then go to planBatch or checkSite together
// with an Inventory. That inventory usually comes from searched(), which is built with listed(),
// so changing an address there shifts the expected results of several tests.
TEST(CsvFile, LineEndsByteOrderMarkAndQuotes) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::pair<int, Texts>> records;
    };
    const std::vector<Case> cases = {
        {"LF", "mac,ip\na,b\n", {{1, {"mac", "ip"}}, {2, {"a", "b"}}}},
        {"CRLF", "mac,ip\r\na,b\r\n", {{1, {"mac", "ip"}}, {2, {"a", "b"}}}},
        {"lone CR", "mac,ip\ra,b\rc,d", {{1, {"mac", "ip"}}, {2, {"a", "b"}}, {3, {"c", "d"}}}},
        {"byte-order mark", "\xEF\xBB\xBFmac,ip\na,b", {{1, {"mac", "ip"}}, {2, {"a", "b"}}}},
        {"blank lines skipped, numbers kept", "mac\n\n\r\nx\n", {{1, {"mac"}}, {4, {"x"}}}},
        {"quoted separators and line ends", "a,\"b,\"\"c\"\"\nd\"\ne,f", {{1, {"a", "b,\"c\"\nd"}}, {3, {"e", "f"}}}},
        {"empty fields", ",x,\n", {{1, {"", "x", ""}}}},
        {"separators only are a blank line", "mac,ip\n,\n;\na,b\n", {{1, {"mac", "ip"}}, {3, {";"}}, {4, {"a", "b"}}}},
    };
    for (const auto& c : cases) {
        const CsvText csv = readCsv(c.text);
        EXPECT_TRUE(csv.problems.empty()) << c.name;
        // A wrong count has to stop the test here, because the loop below indexes csv.records by
        // the expected size.
        ASSERT_EQ(csv.records.size(), c.records.size()) << c.name;
        for (std::size_t i = 0; i < c.records.size(); ++i) {
            EXPECT_EQ(csv.records[i].line, c.records[i].first) << c.name;
            EXPECT_EQ(csv.records[i].fields, c.records[i].second) << c.name;
        }
    }
    // This stands outside the table because the loop above demands that no problem is found. The
    // line reported is 2, where the quote opens.
    EXPECT_EQ(readCsv("mac\n\"open").problems, Texts{"line 2: a quoted field is not closed"});
}

// This is the tail of each header problem that the user could solve by knowing the columns. It is
// matched word for word, so a column added to the reader or taken from it must be changed here as
// well.
const std::string Allowed =
    "the columns are mac, ip, mask, gateway, software_ip, software_port, terminal_id; name, location and "
    "note for the door (expected, model, web_port, seen_from and warnings are ignored)";

// A bad header is the one problem reported, even when the rows under it are bad too: in the second
// case x is no MAC and 1 is no address, yet just the repeated ip column is named. Otherwise one
// mistake in the header would bury the user in row problems.
TEST(BatchFile, TheHeaderIsCheckedBeforeAnySearch) {
    struct Case {
        std::string text;
        std::string problem; // empty: accepted
    };
    // The accepted cases at the end show how loosely names are matched: " mac , IP " passes with
    // its spaces and capitals. Column positions in the problems count from 1. The semicolon file
    // shows that the separator is not fixed to a comma, and the quoted "a; b" shows that a
    // semicolon does not split a field in a comma file.
    const std::vector<Case> cases = {
        {"mac,ip,mac\n00:0E:C6:00:00:0A,10.51.1.77,00:0E:C6:00:00:0B\n",
         "line 1: column \"mac\" is named twice (columns 1 and 3)"},
        {"mac,ip,ip\nx,1,2\n", "line 1: column \"ip\" is named twice (columns 2 and 3)"},
        {"mac,,ip\nx,,1\n", "line 1: column 2 has no name; " + Allowed},
        {"mac,colour\nx,red\n", "line 1: unknown column \"colour\"; " + Allowed},
        {"ip\n1.2.3.4\n", "line 1: the header has no \"mac\" column; " + Allowed},
        {"mac,ip\n", "nothing to apply: the file has a header and no terminal"},
        {"", "line 1: the file is empty; it needs a header naming its columns; " + Allowed},
        {"\xEF\xBB\xBFmac,ip\n00:0E:C6:00:00:0A,10.51.1.7\n", ""},
        {" mac , IP \r\n00:0E:C6:00:00:0A,10.51.1.7\r\n", ""},
        {"MAC;IP\r00:0E:C6:00:00:0A;10.51.1.7\r", ""}, // semicolons, as spreadsheets write in many locales
        // What scan --format csv writes, edited: the columns no change can carry are read past.
        {"mac,model,ip,mask,gateway,terminal_id,software_ip,software_port,web_port,seen_from,warnings\n"
         "00 0E C6 00 00 0A,OT-100,10.51.1.7,255.255.255.0,10.51.1.1,10,sw,5051,80,10.51.1.1,\"a; b\"\n",
         ""},
    };
    for (const auto& c : cases) {
        const BatchFile file = readBatchFile(c.text);
        if (c.problem.empty()) {
            EXPECT_TRUE(file.problems.empty()) << c.text << ": " << (file.problems.empty() ? "" : file.problems[0]);
            // Each accepted text has one row under its header, so one entry proves that the row
            // was read and the header was not taken for a terminal.
            EXPECT_EQ(file.entries.size(), 1u) << c.text;
        } else {
            // Comparing the whole list also proves that no second problem follows from the first.
            EXPECT_EQ(file.problems, Texts{c.problem}) << c.text;
        }
    }
}

// Door columns may stand in any letter case and anywhere between the settings. The quoted location
// keeps its comma, and the note loses exactly one leading apostrophe.
TEST(BatchFile, DoorColumnsAreKeptWithTheMacAndChangeNothing) {
    const BatchFile file = readBatchFile("mac,Name,location,note,ip\n"
                                         "00:0E:C6:00:00:0A,Main door,\"Hall A, ground floor\",'=not a formula,\n"
                                         "00:0E:C6:00:00:0B,,,,10.51.1.9\n");
    // The message is evaluated only when the assertion fails, so problems[0] exists whenever it is
    // read.
    ASSERT_TRUE(file.problems.empty()) << file.problems[0];
    ASSERT_EQ(file.entries.size(), 2u);
    EXPECT_EQ(file.entries[0].door.name, "Main door");
    EXPECT_EQ(file.entries[0].door.location, "Hall A, ground floor");
    EXPECT_EQ(file.entries[0].door.note, "=not a formula") << "read without the guard the writer puts on";
    // The ip cell of this row is left empty on purpose: with no setting given, the values must
    // equal those of a default SettingsGiven, and a door text that slipped in would show.
    EXPECT_EQ(file.entries[0].given.values, session::SettingsGiven{}.values) << "a door's texts are never a setting";
    EXPECT_EQ(file.entries[1].door.name, "");
}

discovery::ListedDevice listed(std::uint8_t macByte, protocol::Ipv4 ip,
                               std::vector<discovery::AnswerSource> differing = {}) {
    discovery::ListedDevice device;
    device.record = testing::deviceRecord(macByte, ip);
    device.source.localAddress = ip[2] == 2 ? "10.51.2.1" : "10.51.1.1";
    device.source.reportedIp = ip;
    device.differingAnswers = std::move(differing);
    return device;
}

// Terminals 0A and 0B answered alike; 0C answered twice with different addresses.
session::Inventory searched() {
    std::vector<discovery::ListedDevice> devices;
    devices.push_back(listed(0x0A, {10, 51, 1, 10}));
    devices.push_back(listed(0x0B, {10, 51, 2, 10}));
    devices.push_back(listed(0x0C, {10, 51, 1, 30}, {{"10.51.1.1", {10, 51, 1, 99}}}));
    // One adapter holds an address in both subnets, so the terminals on 10.51.1.x and on 10.51.2.x
    // are both local to this machine.
    const std::vector<platform::Adapter> adapters = {
        {"eth0", {{{10, 51, 1, 1}, {255, 255, 255, 0}}, {{10, 51, 2, 1}, {255, 255, 255, 0}}}, {}}};
    return session::makeInventory(devices, nullptr, adapters, 0, std::nullopt);
}

TEST(BatchPlan, EveryRowIsCheckedAndAnyProblemNamesItsLine) {
    struct Case {
        std::string text;
        std::string problem;
        bool beforeSearch; // found in the file alone, before anything is searched
    };
    const std::vector<Case> cases = {
        {"mac,ip\n00:0E:C6:00:00:0C,10.51.1.77\n",
         "line 2: 00 0E C6 00 00 0C answered with conflicting settings (as 10.51.1.30 via 10.51.1.1, as 10.51.1.99 "
         "via 10.51.1.1): which host would take the change is unknown",
         false},
        {"mac,ip\n00:0E:C6:00:00:0A,00.51.1.10\n", "line 2: ip 0.51.1.10: the first octet must not be 0", false},
        {"mac,ip\n00:0E:C6:00:00:0A,10.51.1.00\n", "line 2: ip 10.51.1.0: the last octet must not be 0", false},
        {"mac,ip\n00:0E:C6:00:00:0A,0x0.51.1.10\n",
         "line 2: ip \"0x0.51.1.10\" is not four decimal numbers of 0 to 255 joined by dots", true},
        {"mac,mask\n00:0E:C6:00:00:0A,00.0.0.0\n", "line 2: mask 0.0.0.0: the first octet must not be 0", false},
        {"mac,ip\n00:0E:C6:00:00:0A,10.51.1.300\n", "line 2: ip \"10.51.1.300\": 300 is above 255", true},
        {"mac,terminal_id\n00:0E:C6:00:00:0A,65536\n", "line 2: terminal_id \"65536\": 65536 is above 65535", true},
        {"mac,software_port\n00:0E:C6:00:00:0A,abc\n",
         "line 2: software_port \"abc\" is not a decimal number of 0 to 65535", true},
        {"mac,software_ip\n00:0E:C6:00:00:0A," + std::string(65, 'x') + "\n",
         "line 2: software_ip 65 bytes; the request holds at most 64", false},
        {"mac,software_ip\n00:0E:C6:00:00:0A,a" + std::string(1, '\0') + "b\n",
         "line 2: software_ip holds a NUL byte, which would end the text early", false},
        {"mac,ip\n\x1B[2J,10.51.1.77\n", "line 2: \"\\x1B[2J\" is not a MAC address", true},
        {"mac,ip\n00:0E:C6:00:00:0A,10.51.1.77\n00:0e:c6:00:00:0a,10.51.1.78\n",
         "line 3: 00 0E C6 00 00 0A is listed twice", true},
        {"mac,ip\n00:0E:C6:00:00:0A,10.51.2.10\n",
         "line 2: 00 0E C6 00 00 0A would share 10.51.2.10 with 00 0E C6 00 00 0B", false},
        {"mac,ip\n02:00:00:00:00:99,10.51.1.99\n",
         "line 2: 02 00 00 00 00 99 did not answer; give all six settings to change it anyway", false},
        {"mac,ip\n00:0E:C6:00:00:0A\n", "line 2: expected 2 fields, found 1", true},
        {"mac,gateway,terminal_id\n00:0E:C6:00:00:0A,0.0.0.0,9\n",
         "line 2: gateway 0.0.0.0 sends only the address and mask, so terminal_id cannot change with it", false},
    };
    for (const auto& c : cases) {
        const BatchFile file = readBatchFile(c.text);
        // A fault found in the file ends the case here: the entries of a file with problems are
        // not planned.
        if (c.beforeSearch) {
            EXPECT_EQ(file.problems, Texts{c.problem}) << c.text;
            continue;
        }
        ASSERT_TRUE(file.problems.empty()) << c.text << ": " << file.problems[0];
        // The empty options mean neither --force nor --strict, so these refusals hold by default.
        // The inventory is built anew for each case.
        EXPECT_EQ(words::planProblemTexts(planBatch(file.entries, searched(), {})), Texts{c.problem}) << c.text;
    }
}

// One file is planned three times, by default, with --force and with --strict. Its first row
// repeats what 0A reports, and its second gives 0B a mask with a gap and a gateway that this mask
// puts outside the subnet.
TEST(BatchPlan, WhatChangesNothingIsNotSentAndAdviceWarnsOrWithStrictRefuses) {
    const BatchFile file = readBatchFile("mac,ip,mask,gateway\n"
                                         "00:0E:C6:00:00:0A,10.51.1.10,255.255.255.0,10.51.1.1\n"
                                         "00:0E:C6:00:00:0B,10.51.2.11,255.0.255.0,10.99.0.1\n");
    ASSERT_TRUE(file.problems.empty()) << file.problems[0];
    const BatchPlan plan = planBatch(file.entries, searched(), {});
    EXPECT_TRUE(plan.problems.empty());
    ASSERT_EQ(plan.unchanged.size(), 1u); // 0A already reports these values
    EXPECT_EQ(plan.unchanged[0].line, 2);
    ASSERT_EQ(plan.changes.size(), 1u);
    // The order of the advice matters to the lines below, and the count must hold before they
    // index it.
    ASSERT_EQ(plan.changes[0].advice.size(), 2u);
    EXPECT_EQ(plan.changes[0].advice[0].why, "255.0.255.0: its ones are not contiguous");
    EXPECT_EQ(plan.changes[0].advice[1].why, "10.99.0.1: outside the subnet of 10.51.2.11/255.0.255.0");
    // With --force the row for 0A, which would change nothing, is sent as well, which makes two
    // changes instead of one.
    EXPECT_EQ(planBatch(file.entries, searched(), {true, false}).changes.size(), 2u); // --force

    // Two terminals that already share an address: the one that keeps it may change its mask;
    // moving another terminal onto it is refused.
    const auto sharing =
        session::makeInventory({{testing::deviceRecord(0x0B, {10, 51, 2, 10}), {"10.51.2.1", {10, 51, 2, 10}}, {}},
                                {testing::deviceRecord(0x0C, {10, 51, 2, 10}), {"10.51.2.1", {10, 51, 2, 10}}, {}},
                                {testing::deviceRecord(0x0D, {10, 51, 2, 20}), {"10.51.2.1", {10, 51, 2, 20}}, {}}},
                               nullptr, {}, 0, std::nullopt);
    // The row gives no ip, so 0B keeps 10.51.2.10. The clash with 0C was there before this change
    // and must not block it.
    const auto keeps = readBatchFile("mac,mask\n00:0E:C6:00:00:0B,255.255.0.0\n");
    EXPECT_TRUE(planBatch(keeps.entries, sharing, {}).problems.empty());
    const auto moves = readBatchFile("mac,ip\n00:0E:C6:00:00:0D,10.51.2.10\n");
    // Both present holders of the address are named, in the order of the inventory.
    EXPECT_EQ(words::planProblemTexts(planBatch(moves.entries, sharing, {})),
              Texts{"line 2: 00 0E C6 00 00 0D would share 10.51.2.10 with 00 0E C6 00 00 0B, 00 0E C6 00 00 0C"});
    // The row has two pieces of advice, but --strict turns it into one problem that names the
    // first, the mask.
    EXPECT_EQ(words::planProblemTexts(planBatch(file.entries, searched(), {false, true})),
              Texts{"line 3: mask 255.0.255.0: its ones are not contiguous (refused: --strict)"});
}

// The lone CR line ends, the byte-order mark and the space before MAC must all be passed over
// before any value is read. The second row gives nothing but a software_ip.
TEST(BatchPlan, ValuesAreTakenAsTheFileGivesThemAndTheRestFromTheTerminal) {
    const std::string text = "\xEF\xBB\xBF MAC ,ip,software_ip,terminal_id\r"
                             "00:0E:C6:00:00:0A,010.051.001.077,'=1+2,0010\r"
                             "00:0E:C6:00:00:0B,,Caf\xE9,\r";
    const BatchPlan plan = planBatch(readBatchFile(text).entries, searched(), {});
    ASSERT_TRUE(plan.problems.empty()) << words::planProblemTexts(plan)[0];
    ASSERT_EQ(plan.changes.size(), 2u);
    const auto& a = plan.changes[0].settings;
    EXPECT_EQ(a.ipAddress, (protocol::Ipv4{10, 51, 1, 77})); // decimal, never octal
    EXPECT_EQ(a.softwareIp, "=1+2");                         // the spreadsheet guard comes off
    EXPECT_EQ(a.terminalId, 10);
    EXPECT_EQ(a.subnetMask, (protocol::Ipv4{255, 255, 255, 0}));
    // An empty cell means not given. The address and the terminal ID therefore come from what 0B
    // reported, not from a zero or an empty text.
    const auto& b = plan.changes[1].settings;
    EXPECT_EQ(b.ipAddress, (protocol::Ipv4{10, 51, 2, 10}));
    EXPECT_EQ(b.softwareIp, "Caf\xE9"); // the file's bytes go to the terminal as they are
    EXPECT_EQ(b.terminalId, 0x0B);      // as the terminal reported it
    EXPECT_EQ(plan.changes[1].line, 3);
}

// The result follows the inventory first, so 0A, 0B and 0C come in the order they answered, and
// expected terminals that stayed silent come after them. That is why new stands before missing
// although the file never lists 0C. The conflicting answers of 0C do not alter its mark.
TEST(SiteCheck, EveryTerminalIsOkMissingNewOrDifferentNamingTheSettings) {
    // 0A as expected; 0B with another address and terminal ID; 0D expected but silent; 0C not
    // expected at all. Empty cells are not compared.
    const BatchFile file = readBatchFile("mac,ip,terminal_id\n"
                                         "00:0E:C6:00:00:0A,10.51.1.10,\n"
                                         "00:0E:C6:00:00:0B,10.51.2.99,7\n"
                                         "00:0E:C6:00:00:0D,,\n");
    ASSERT_TRUE(file.problems.empty()) << file.problems[0];
    const auto checks = checkSite(file.entries, searched());
    std::vector<std::string> words;
    for (const auto& check : checks) words.push_back(siteMarkText(check));
    EXPECT_EQ(words, (Texts{"ok", "different: ip, terminal_id", "new", "missing"}));
    // A silent terminal has no report, so its MAC and its line number can come only from the
    // file's row.
    EXPECT_EQ(checks.back().mac[5], 0x0D);
    EXPECT_EQ(checks.back().expected->line, 4);
}

// readSetting returns the reason for a refusal, or nothing when the text was read. The reason
// names no line and no column; the problems of a batch file have the same wording with both put in
// front.
TEST(SettingsInput, NumbersAreDecimalAndEveryRefusalQuotesTheValue) {
    struct Case {
        Setting setting;
        const char* text;
        const char* why; // empty: read
    };
    // An octet that is too large is named by its number, as with 256, but any other departure from
    // the form gets the general text. Leading zeros are fine in 010 and 07, yet 0000009 is refused
    // although its value would fit, so the count of digits matters too. Signs, a 0x prefix and a
    // leading space are refused instead of being skipped. The software_ip is free text and takes
    // anything here.
    const std::vector<Case> cases = {
        {Setting::Ip, "10.51.1.7", ""},
        {Setting::Ip, "010.51.1.07", ""},
        {Setting::Ip, " 10.51.1.7", "\" 10.51.1.7\" is not four decimal numbers of 0 to 255 joined by dots"},
        {Setting::Ip, "10.51.1", "\"10.51.1\" is not four decimal numbers of 0 to 255 joined by dots"},
        {Setting::Ip, "10.51.1.7.", "\"10.51.1.7.\" is not four decimal numbers of 0 to 255 joined by dots"},
        {Setting::Mask, "255.255.256.0", "\"255.255.256.0\": 256 is above 255"},
        {Setting::Gateway, "1.2.3.0000009", "\"1.2.3.0000009\" is not four decimal numbers of 0 to 255 joined by dots"},
        {Setting::SoftwarePort, "65535", ""},
        {Setting::SoftwarePort, "+1", "\"+1\" is not a decimal number of 0 to 65535"},
        {Setting::TerminalId, "0x10", "\"0x10\" is not a decimal number of 0 to 65535"},
        {Setting::TerminalId, "-1", "\"-1\" is not a decimal number of 0 to 65535"},
        {Setting::SoftwareIp, "anything at all", ""},
    };
    for (const auto& c : cases) {
        // A new object for each case keeps values read earlier from reaching the next one.
        session::SettingsGiven given;
        const auto why = readSetting(c.setting, c.text, given);
        // No reason becomes an empty text, which is how the table marks an accepted value.
        EXPECT_EQ(why.value_or(""), c.why) << c.text;
    }
}

} // namespace
} // namespace ombrix::cli
