// The command line's readings and writings of text: MACs in every common form, 8-bit texts as
// UTF-8, and CSV fields that need quotes.
#include "cli/formats.h"
#include "cli/mac_text.h"

#include <gtest/gtest.h>
#include <sstream>

namespace ombrix::cli {
namespace {

TEST(MacText, EveryCommonFormGivesTheTablesForm) {
    for (const char* text : {"00 0E C6 A1 02 FF", "00:0e:c6:a1:02:ff", "00-0E-C6-A1-02-FF", "000ec6a102ff"}) {
        EXPECT_EQ(parseMac(text), "00 0E C6 A1 02 FF") << text;
    }
    for (const char* text : {"", "00:0E:C6:A1:02", "00:0E:C6:A1:02:FF:00", "00:0E-C6:A1:02:FF", "0:0E:C6:A1:02:FF0",
                             "00:0E:C6:A1:02:FG", "000E.C6A1.02FF", "00::0E:C6:A1:02:FF", ":000EC6A102FF"}) {
        EXPECT_EQ(parseMac(text), std::nullopt) << text;
    }
}

TEST(Formats, EightBitTextsBecomeUtf8AndCsvQuotesWhatNeedsIt) {
    EXPECT_EQ(utf8FromBytes("Caf\xE9\xFF"), "Caf\xC3\xA9\xC3\xBF");
    Report report{{"mac", "software_ip"}, {{"00 0E C6 A1 02 FF", "a,\"b\""}}, {{"one", "two"}}, {}};
    std::ostringstream csv;
    writeReport(csv, report, Format::Csv);
    EXPECT_EQ(csv.str(), "mac,software_ip,warnings\r\n00 0E C6 A1 02 FF,\"a,\"\"b\"\"\",one; two\r\n");
}

} // namespace
} // namespace ombrix::cli
