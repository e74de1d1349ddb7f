// The command line's writing of text: MACs in every common form, terminals' bytes as valid UTF-8
// with control characters visible on screens, and each report format against hostile cells.
#include "files/formats.h"
#include "files/report_writer.h"
#include "protocol/ipv4.h"
#include "protocol/mac_address.h"
#include "testkit/answers.h"
#include "text/shown_text.h"
#include "words/search_words.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

namespace ombrix::cli {
namespace {

using namespace ombrix::text;
using namespace ombrix::files;
using namespace ombrix::words;

TEST(MacText, EveryCommonFormGivesTheBytes) {
    const protocol::MacAddress expected = {0x00, 0x0E, 0xC6, 0xA1, 0x02, 0xFF};
    for (const char* text : {"00 0E C6 A1 02 FF", "00:0e:c6:a1:02:ff", "00-0E-C6-A1-02-FF", "000ec6a102ff"}) {
        EXPECT_EQ(protocol::parseMac(text), expected) << text;
    }
    for (const char* text : {"", "00:0E:C6:A1:02", "00:0E:C6:A1:02:FF:00", "00:0E-C6:A1:02:FF", "0:0E:C6:A1:02:FF0",
                             "00:0E:C6:A1:02:FG", "000E.C6A1.02FF", "00::0E:C6:A1:02:FF", ":000EC6A102FF"}) {
        EXPECT_EQ(protocol::parseMac(text), std::nullopt) << text;
    }
}

TEST(ShownText, BytesBecomeUtf8AndControlsBecomeVisible) {
    struct Case {
        std::string bytes;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"Caf\xE9", "Caf\xC3\xA9"},
        {"\x1B]0;owned\x07", "\\x1B]0;owned\\x07"}, // retitling the window
        {"\x1B[2J", "\\x1B[2J"},                    // clearing the screen
        {"good\rbad", "good\\x0Dbad"},              // overwriting the row's start
        {"a\x9B"
         "31m",
         "a\\x9B31m"},                          // C1 CSI, as Latin-1 U+009B
        {"tab\there\x7F", "tab\\x09here\\x7F"}, // C0 and DEL
        {"back\\slash", "back\\\\slash"},       // an escape cannot be faked
        {std::string("nul\0end", 7), "nul\\x00end"},
    };
    for (const auto& c : cases) EXPECT_EQ(bytesText(c.bytes), c.shown) << c.bytes;
    // Text that is already UTF-8 keeps its characters; a stray byte is shown, never passed on.
    EXPECT_EQ(visible("Caf\xC3\xA9 \xE2\x82\xAC"), "Caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(visible("bad\xC3(\xFF"), "bad\\xC3(\\xFF");
    EXPECT_EQ(visible("\xC2\x9B"), "\\x9B");
    // A name cannot reverse what follows it: the embeddings, overrides, isolates and direction
    // marks are shown, not obeyed.
    EXPECT_EQ(visible("Door \xE2\x80\xAE"
                      "ecnartne - 00 0E C6 00 00 0A - missing"),
              "Door \\u202Eecnartne - 00 0E C6 00 00 0A - missing");
    EXPECT_EQ(visible("\xE2\x80\xAA\xE2\x81\xA6\xE2\x81\xA9\xE2\x80\x8E\xE2\x80\x8F"),
              "\\u202A\\u2066\\u2069\\u200E\\u200F");
    EXPECT_EQ(visible("\xE2\x80\x8D\xE2\x80\xAF"), "\xE2\x80\x8D\xE2\x80\xAF") << "U+200D and U+202F are no controls";
}

// A path in a message is the one the user's system shows: a Windows path with single backslashes,
// letters of any script whole; what could still deceive (controls, direction marks, bytes that
// are no UTF-8) is shown as everywhere else.
TEST(ShownText, APathIsWrittenAsTheSystemWritesIt) {
    namespace fs = std::filesystem;
    EXPECT_EQ(pathText(fs::path(u8"/home/\u00e9tage/\u00fcbergabe.html")), "/home/\xC3\xA9tage/\xC3\xBC"
                                                                           "bergabe.html");
    EXPECT_EQ(pathText(fs::path("C:\\Users\\install\\report.html")), "C:\\Users\\install\\report.html");
    EXPECT_EQ(pathText(fs::path(u8"/tmp/a\x1B[2Jb\u202E.csv")), "/tmp/a\\x1B[2Jb\\u202E.csv");
#ifndef _WIN32
    EXPECT_EQ(pathText(fs::path("/tmp/bad\xFF.csv")), "/tmp/bad\\xFF.csv"); // a Linux name need not be UTF-8
#endif
}

// The progress line names the one host a --target search asks; a sweep says its host as it goes.
TEST(SearchWords, TheProgressNamesTheTargetAndASilentMacIsToldBesideThoseThatAnswered) {
    EXPECT_EQ(searchProgressText({{"10.51.1.1"}, 0, ""}), "searching from 10.51.1.1");
    EXPECT_EQ(searchProgressText({{"10.51.1.1", "10.51.2.1"}, 0, "10.51.1.7"}),
              "searching 10.51.1.7 from 10.51.1.1, 10.51.2.1 at once");
    EXPECT_EQ(searchProgressText({{"10.51.1.1"}, 17, "10.51.1.0"}),
              "sweeping 10.51.1.17 from 10.51.1.1, host 17 of 255");

    std::vector<discovery::ListedDevice> devices;
    for (std::uint8_t last : {0x0A, 0xA0, 0x2C}) {
        const auto record = testing::deviceRecord(last, {10, 51, 1, last});
        devices.push_back({record, {"10.51.1.1", record.ipAddress}, {}});
    }
    const auto inventory = session::makeInventory(devices, nullptr, {}, 0, std::nullopt);
    const auto mac = [](std::uint8_t last) { return testing::deviceRecord(last, {}).mac; };
    EXPECT_EQ(likelyMeant(mac(0x2D), inventory), mac(0x2C)) << "one character off";
    EXPECT_EQ(likelyMeant(mac(0x0C), inventory), std::nullopt) << "0A and 2C are each one off: no guess";
    EXPECT_EQ(likelyMeant(mac(0xC2), inventory), mac(0x2C)) << "two neighbours swapped";
    EXPECT_EQ(likelyMeant(mac(0xFF), inventory), std::nullopt);
    EXPECT_EQ(silentNamedLines(mac(0x2D), inventory, {"10.51.1.1"}),
              std::vector<std::string>{"00 0E C6 00 00 2D did not answer; 3 terminals answered the search from "
                                       "10.51.1.1; did you mean 00 0E C6 00 00 2C?"});
    EXPECT_TRUE(silentNamedLines(mac(0x0B), session::makeInventory({}, nullptr, {}, 0, std::nullopt), {}).empty());
}

TEST(ShownText, AnErrorIsOneReadableLine) {
    EXPECT_EQ(oneLine("Socket Error # 99\nCannot assign requested address"),
              "Socket Error # 99: Cannot assign requested address");
    EXPECT_EQ(oneLine("Socket Error # 10049\r\nThe requested address is not valid.\r\n"),
              "Socket Error # 10049: The requested address is not valid.");
    EXPECT_EQ(oneLine("bad\x1B[2J"), "bad\\x1B[2J");
}

TEST(ShownText, SpreadsheetFormulasAreGuardedAndTheGuardComesOffAgain) {
    // A text's own leading apostrophe is guarded too, so that the reader can take off exactly one.
    for (const char* cell : {"=cmd|' /C calc'!A0", "+1", "-2+3", "@SUM(A1)", "\tx", "\rx", "'quoted", " =1"}) {
        EXPECT_EQ(formulaSafe(cell), std::string("'").append(cell));
        EXPECT_EQ(withoutFormulaGuard(formulaSafe(cell)), cell);
    }
    for (const char* cell : {"sw-a", "10.0.0.1", "quoted'", "", "a;b\tc,d", "x -1"}) {
        EXPECT_EQ(formulaSafe(cell), cell);
        EXPECT_EQ(withoutFormulaGuard(cell), cell);
    }
    // Where a spreadsheet opened with a semicolon, comma or tab as its separator begins a cell.
    const std::pair<const char*, const char*> inner[] = {
        {"x;=1+1", "x;'=1+1"}, {"a,+1;-2", "a,'+1;'-2"}, {"a\t@SUM(A1)", "a\t'@SUM(A1)"},
        {"a; =1", "a;' =1"},   {"a;'b", "a;''b"},        {";=x", ";'=x"},
        {"';=x", "'';'=x"},    {"\t'x", "'\t''x"},       {"a;;=x", "a;;'=x"},
        {"=a;=b", "'=a;'=b"},
    };
    for (const auto& [text, guarded] : inner) {
        EXPECT_EQ(formulaSafe(text), guarded) << text;
        EXPECT_EQ(withoutFormulaGuard(formulaSafe(text)), text) << text;
    }
}

Report hostileReport() {
    const std::string model = utf8FromBytes("\x1B]0;x\x07"
                                            "M\x9B\xE9");
    const std::string softwareIp = utf8FromBytes("=cmd|' /C calc'!A0");
    return {{"mac", "model", "software_ip", "web_port"},
            {{textCell("00 0E C6 00 00 0A"), textCell(model), textCell(softwareIp), numberCell(80)},
             {textCell("00 0E C6 00 00 0B"), textCell("bad\xFF utf8"), textCell("-x,\"y\""), numberCell(0)}},
            {{"warning with \x1B[2J"}, {}}};
}

TEST(Formats, TheTableShowsEveryControlVisibly) {
    std::ostringstream out;
    writeReport(out, hostileReport(), Format::Table);
    const std::string text = out.str();
    EXPECT_EQ(text.find('\x1B'), std::string::npos);
    EXPECT_EQ(text.find("\xC2\x9B"), std::string::npos);
    EXPECT_NE(text.find("\\x1B]0;x\\x07M\\x9B\xC3\xA9"), std::string::npos) << text;
    EXPECT_NE(text.find("bad\\xFF utf8"), std::string::npos);
    EXPECT_NE(text.find("warning: 00 0E C6 00 00 0A: warning with \\x1B[2J"), std::string::npos);
}

TEST(Formats, CsvGuardsFormulasAndQuotesWhatNeedsIt) {
    std::ostringstream out;
    writeReport(out, hostileReport(), Format::Csv);
    std::istringstream lines(out.str());
    std::string header, first, second;
    std::getline(lines, header);
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_EQ(header, "mac,model,software_ip,web_port,warnings"); // LF; Windows text mode writes CRLF
    EXPECT_NE(first.find(",'=cmd|' /C calc'!A0,80,"), std::string::npos) << first;
    EXPECT_NE(second.find(",\"'-x,\"\"y\"\"\",0,"), std::string::npos) << second;
}

TEST(Formats, EmptyCellsKeepTheirColumns) {
    Report report;
    report.columns = {"a", "b", "c"};
    report.rows = {{textCell(""), textCell("x"), textCell("")}, {textCell(""), textCell(""), textCell("")}};
    report.warnings = {{"", "second"}, {}};
    std::ostringstream out;
    writeCsv(out, report);
    EXPECT_EQ(out.str(), "a,b,c,warnings\n,x,,\"; second\"\n,,,\n");
}

TEST(Formats, JsonIsValidUtf8WithNumbersAsNumbersAndNeverThrows) {
    std::ostringstream out;
    EXPECT_NO_THROW(writeReport(out, hostileReport(), Format::Json));
    const auto rows = nlohmann::json::parse(out.str()); // parsing fails on invalid UTF-8
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["model"], utf8FromBytes("\x1B]0;x\x07"
                                              "M\x9B\xE9"));
    EXPECT_EQ(rows[0]["web_port"], 80);
    EXPECT_EQ(rows[1]["model"], "bad\xEF\xBF\xBD utf8"); // a slip is replaced, the report still gets out
    EXPECT_EQ(rows[0]["warnings"][0], "warning with \x1B[2J");
}

} // namespace
} // namespace ombrix::cli
