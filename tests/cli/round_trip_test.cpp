// What `ombrix` writes, read back by `ombrix`: a scan's CSV applied unedited sends nothing,
// whatever texts the terminals report, and the ways spreadsheets damage a file are named before
// anything is sent. In the isolated network, against simulated terminals.
#include "testkit/test_network.h"
#include "tests/cli/cli_run.h"

#include <gtest/gtest.h>

namespace ombrix::testing {
namespace {

// Terminals whose texts a careless reader or writer would change: Latin-1 letters, the guard's
// own apostrophe, a formula behind CR or blanks, the separators of other locales, a dotted
// software IP that German spreadsheets read as a number.
const Texts Awkward = {
    "--terminal", "00:0E:C6:00:00:1A,10.51.1.21,255.255.255.0,10.51.1.254,Caf\xE9,caf\xE9-srv,5051,1,80",
    "--terminal", "00:0E:C6:00:00:1B,10.51.1.22,255.255.255.0,10.51.1.254,OT,'+1,5051,2,80",
    "--terminal", "00:0E:C6:00:00:1C,10.51.1.23,255.255.255.0,10.51.1.254,OT,\r=2+2,5051,3,80",
    "--terminal", "00:0E:C6:00:00:1D,10.51.1.24,255.255.255.0,10.51.1.254,OT, =1+1 ,5051,4,80",
    "--terminal", "00:0E:C6:00:00:1E,10.51.1.25,255.255.255.0,10.51.1.254,OT,a;b\tc\"d,5051,5,80",
    "--terminal", "00:0E:C6:00:00:1F,10.51.1.26,255.255.255.0,10.51.1.254,'=x,192.168.178.100,5051,6,80",
};

// Each test gets its own fixture object and so its own simulator, started on "ta" with all six
// awkward terminals. The "config" lines a test counts are therefore those of its own runs of
// `ombrix`.
class RoundTripTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so `terminals` may stay null here
        // without being dereferenced.
        if (!insideTestNetwork()) GTEST_SKIP() << "needs the isolated test network";
        terminals = std::make_unique<SimulatedTerminal>("ta", Awkward);
    }
    std::string scanCsv(const Texts& more = {}) {
        Texts arguments = {"scan", "--format", "csv"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        const Outcome scan = ombrix(arguments);
        // Status 1 is accepted as well as 0. The check is an EXPECT because an ASSERT can only
        // stand in a function returning void; after a failure the output is still returned.
        EXPECT_TRUE(scan.status == 0 || scan.status == 1) << scan.err;
        return scan.out;
    }
    std::unique_ptr<SimulatedTerminal> terminals;
};

// The file goes round three ways: scan to apply, scan to --expect, and the output of --expect to
// apply again. Each step starts from what the program itself wrote, with no cell touched in
// between.
TEST_F(RoundTripTest, AnUneditedScanAppliedBackSendsNothingAndIsExpectedOk) {
    const std::string file = writeFile("unedited.csv", scanCsv());
    // The second pass applies the same file again, so a first pass that altered a terminal would
    // show up as a difference.
    for (int pass = 0; pass < 2; ++pass) {
        const Outcome apply = ombrix({"apply", file, "--settle", "0"});
        EXPECT_EQ(apply.status, 0) << apply.out << apply.err;
        // Rules out a rehearsal: in a dry run nothing would be sent either, and the check on
        // "config" lines would prove nothing.
        EXPECT_EQ(apply.out.find("dry run"), std::string::npos);
        const Texts said = lines(apply.out);
        // Six is the number of terminals in `Awkward`: each must get its own "unchanged" line, so
        // a row silently passed over fails the count.
        EXPECT_EQ(std::count_if(
                      said.begin(), said.end(),
                      [](const std::string& line) { return line.find("unchanged: not sent") != std::string::npos; }),
                  6)
            << apply.out << apply.err;
    }
    EXPECT_TRUE(terminals->linesStartingWith("config").empty());
    const Outcome expect = ombrix({"scan", "--expect", file, "--format", "csv"});
    EXPECT_EQ(expect.status, 0) << expect.out << expect.err;
    EXPECT_EQ(expect.out.find("different"), std::string::npos) << expect.out;
    // What --expect writes is a site file again, and applies as unchanged.
    const Outcome again = ombrix({"apply", writeFile("expected.csv", expect.out), "--settle", "0"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(terminals->linesStartingWith("config").empty());
}

TEST_F(RoundTripTest, OneEditedCellSendsExactlyThatChange) {
    std::string csv = scanCsv();
    const auto at = csv.find("10.51.1.22,");
    ASSERT_NE(at, std::string::npos) << csv;
    csv.replace(at, 10, "10.51.1.82");
    const Outcome apply = ombrix({"apply", writeFile("edited.csv", csv), "--settle", "0"});
    EXPECT_EQ(apply.status, 0) << apply.out << apply.err;
    const auto sent = terminals->linesStartingWith("config 0"); // one line per request received
    // Without this the loop below would pass on an empty list.
    ASSERT_FALSE(sent.empty());
    // rfind from position 0 is a starts-with test: whatever was received, even more than once,
    // must be for terminal 1B. The next check demands that exactly one request was applied.
    for (const auto& line : sent) EXPECT_EQ(line.rfind("config 00:0E:C6:00:00:1B full", 0), 0u) << line;
    EXPECT_EQ(terminals->linesStartingWith("config 00:0E:C6:00:00:1B full applied").size(), 1u);
    const Outcome after = ombrix({"scan", "--expect", writeFile("after.csv", csv)});
    EXPECT_EQ(after.status, 0) << after.out << after.err; // '+1 is still '+1
}

TEST_F(RoundTripTest, AddressesASpreadsheetReadAsNumbersAreNamedAndNothingIsSent) {
    struct Case {
        const char* name;
        std::string file;
        // Searched for as a part of the error output, so it may stop before the message ends.
        const char* says;
    };
    const std::vector<Case> cases = {
        {"ip", "mac,ip\n00:0E:C6:00:00:1A,1051121\n",
         "line 2: ip \"1051121\" is digits only: a spreadsheet read the address as a number; import the column as "
         "text"},
        {"gateway", "mac;gateway\n00:0E:C6:00:00:1A;10511254\n",
         "line 2: gateway \"10511254\" is digits only: a spreadsheet read the address as a number"},
        // Values the search can tell were damaged: named, not sent, the terminal keeps its own.
        {"software_ip that was dotted", "mac,software_ip\n00:0E:C6:00:00:1F,192168178100\n",
         "line 2: software_ip \"192168178100\" is 192.168.178.100 without its dots: a spreadsheet read the address as "
         "a number; import the column as text"},
        {"line ends a spreadsheet changed", "mac,software_ip\n00:0E:C6:00:00:1C,\"'\n=2+2\"\n",
         "line 2: software_ip \"\\x0A=2+2\" differs from what the terminal reports only in control characters"},
        {"a tab a spreadsheet dropped", "mac,software_ip\n00:0E:C6:00:00:1E,\"a;bc\"\"d\"\n",
         "line 2: software_ip \"a;bc\"d\" differs from what the terminal reports only in control characters (tabs, "
         "line ends): a spreadsheet changed them; leave the cell empty to keep the terminal's text"},
        {"a character Latin-1 cannot hold", "mac,software_ip\n00:0E:C6:00:00:1A,srv-\xE2\x82\xAC\n",
         "line 2: software_ip \"srv-\xE2\x82\xAC\": \xE2\x82\xAC is not a Latin-1 character, and a terminal holds "
         "nothing else"},
    };
    for (const auto& c : cases) {
        const Outcome apply = ombrix({"apply", writeFile("damaged.csv", c.file), "--settle", "0"});
        EXPECT_NE(apply.status, 0) << c.name;
        EXPECT_NE(apply.err.find(c.says), std::string::npos) << c.name << ": " << apply.err;
    }
    // Asked once after the loop, since the simulator's lines cover all the cases together.
    EXPECT_TRUE(terminals->linesStartingWith("config").empty());
}

// The rows of bare commas come before and after a real one, so neither place may raise an error.
// The real row's mask is empty, which keeps the terminal's own mask and still counts as unchanged.
TEST_F(RoundTripTest, RowsOfSeparatorsOnlyAreBlank) {
    const Outcome apply =
        ombrix({"apply", writeFile("blank-rows.csv", "mac,ip,mask\n,,\n00:0E:C6:00:00:1A,10.51.1.21,\n,,\n"),
                "--settle", "0"});
    EXPECT_EQ(apply.status, 0) << apply.err;
    EXPECT_NE(apply.out.find("unchanged: not sent"), std::string::npos) << apply.out;
}

} // namespace
} // namespace ombrix::testing
