// `ombrix` as a user runs it, in the isolated network against simulated terminals: what it
// prints in each format, its exit status, and what reached the terminals.
#include "testkit/test_network.h"
#include "tests/cli/cli_run.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <thread>

namespace ombrix::testing {
namespace {

// Each test runs the built program through a shell as a child process and judges it from outside:
// by its exit status, its two output streams and the log lines of simulated terminals. The
// simulators are started first, since a command finds only terminals that are already listening,
// and the logs are read after the command ends, mostly as counts of "search" or "config" lines by
// prefix. A log grows for as long as its simulator lives, so a count covers all the commands a
// test has run so far. The fixtures skip their tests outside the isolated network.
const char* const TerminalA = "00:0E:C6:00:00:0A,10.51.1.10,255.255.255.0,10.51.1.254,Caf\xE9,sw-a,5051,7,80";
// The fields run MAC, address, mask, gateway, model, software address, software port, terminal
// number and web port. Terminal B therefore reports terminal number 8 and web port 0, and the test
// that opens a terminal without a web page depends on that 0.
const char* const TerminalB = "00:0E:C6:00:00:0B,10.51.2.10,255.255.255.0,10.51.2.254,OT-B,sw-b,6000,8,0";
const char* const TerminalC = "00:0E:C6:00:00:0C,10.51.2.10,255.255.255.0,10.51.2.254,OT-C,sw-c,6000,9,80";
// Its address lies outside the PC's subnets 10.51.1.x and 10.51.2.x, yet it still answers a
// broadcast search. That gives the scan a terminal which is listed and at the same time warned
// about.
const char* const Foreign = "00:0E:C6:00:00:0F,172.30.9.10,255.255.255.0,172.30.9.1,OT-F,sw-f,5051,15,80";
// Used on host "t2", which is attached to both segments, so this one terminal can hear a search
// from either address of the PC.
const char* const Both = "00:0E:C6:00:00:02,10.51.1.20,255.255.255.0,0.0.0.0,OT-2,sw-2,5051,2,80";

// GTEST_SKIP in SetUp keeps the test body from running. It returns from this SetUp alone, though,
// so a derived fixture that calls it goes on with its own next line and has to ask IsSkipped
// itself.
class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!insideTestNetwork()) GTEST_SKIP() << "needs the isolated test network";
    }
};

class ScanTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        // Without this return the simulators below would be started in namespaces that do not
        // exist outside the test network.
        if (IsSkipped()) return;
        a = std::make_unique<SimulatedTerminal>("ta", Texts{"--terminal", TerminalA});
        // B and C answer in one 1,024-byte datagram, with one address between them.
        b = std::make_unique<SimulatedTerminal>("tb",
                                                Texts{"--pair", "--terminal", TerminalB, "--terminal", TerminalC});
        // Together the hosts give the five terminals the scan tests count: A on "ta", B and C on
        // "tb", Foreign on "tf" and Both on "t2".
        f = std::make_unique<SimulatedTerminal>("tf", Texts{"--terminal", Foreign});
        // With --duplicate this terminal answers more than once with the same values. It must
        // still end as one row without a warning, because only answers that differ are a conflict.
        two = std::make_unique<SimulatedTerminal>("t2", Texts{"--duplicate", "--terminal", Both});
    }
    // Pointers, because a simulator cannot be copied or moved and must not start before the skip
    // check has passed. GoogleTest builds a new fixture for each test, so settings and logs start
    // afresh every time.
    std::unique_ptr<SimulatedTerminal> a, b, f, two;
};

TEST_F(ScanTest, JsonListsEveryTerminalOnceWithWhereItAnsweredAndWarnings) {
    const Outcome run = ombrix({"scan", "--format", "json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto rows = nlohmann::json::parse(run.out);
    // Five rows here and five different keys in the map below prove together that no MAC is listed
    // twice. The map alone would hide a repeat, since a second row for a MAC overwrites the first.
    ASSERT_EQ(rows.size(), 5u);
    std::map<std::string, nlohmann::json> byMac;
    for (const auto& row : rows) byMac[row["mac"]] = row;
    ASSERT_EQ(byMac.size(), 5u);
    const auto& first = byMac["00 0E C6 00 00 0A"];
    EXPECT_EQ(first["model"], "Caf\xC3\xA9"); // the terminal's 8-bit text, in UTF-8
    EXPECT_EQ(first["terminal_id"], 7);
    EXPECT_EQ(first["web_port"], 80);
    EXPECT_EQ(first["gateway"], "10.51.1.254");
    EXPECT_EQ(first["seen_from"], "10.51.1.1");
    EXPECT_TRUE(first["warnings"].empty());
    EXPECT_EQ(byMac["00 0E C6 00 00 0B"]["seen_from"], "10.51.2.1");
    EXPECT_EQ(byMac["00 0E C6 00 00 0B"]["warnings"][0], "IP address 10.51.2.10 is also used by 00 0E C6 00 00 0C");
    EXPECT_EQ(byMac["00 0E C6 00 00 0F"]["warnings"].size(), 1u);
    EXPECT_NE(byMac["00 0E C6 00 00 0F"]["warnings"][0].get<std::string>().find("none of this PC's subnets"),
              std::string::npos);
    EXPECT_TRUE(byMac["00 0E C6 00 00 02"]["warnings"].empty()); // answered twice, alike
    // C is looked up with count because operator[] would insert a missing key and so make the
    // check true by itself.
    EXPECT_EQ(byMac.count("00 0E C6 00 00 0C"), 1u);
}

TEST_F(ScanTest, CsvHasAHeaderAndTheTableWarnsUnderItsRows) {
    const Outcome csv = ombrix({"scan", "--format", "csv"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    const Texts csvLines = lines(csv.out);
    // One header line and five terminals.
    ASSERT_EQ(csvLines.size(), 6u);
    EXPECT_EQ(csvLines[0], "mac,model,ip,mask,gateway,terminal_id,software_ip,software_port,web_port,seen_from,"
                           "warnings");
    const Outcome table = ombrix({"scan"});
    ASSERT_EQ(table.status, 0);
    const Texts tableLines = lines(table.out);
    EXPECT_EQ(tableLines[0].rfind("mac ", 0), 0u);
    // A search from position 0 with rfind tests for a prefix. The three warnings are those of B
    // and C, one each for the address they share, and that of Foreign for its subnet; A and Both
    // add none.
    EXPECT_EQ(std::count_if(tableLines.begin(), tableLines.end(),
                            [](const std::string& l) { return l.rfind("warning: ", 0) == 0; }),
              3);
}

TEST_F(CliTest, ASpecificTargetAndAnEmptyNetwork) {
    {
        // The inner block ends this simulator's life, so that the scan after it meets a network
        // where nothing answers.
        SimulatedTerminal a("ta", {"--terminal", TerminalA});
        const Outcome run = ombrix({"scan", "--target", "10.51.1.10", "--format", "csv"});
        EXPECT_EQ(run.status, 0);
        // The header and the one terminal asked for.
        EXPECT_EQ(lines(run.out).size(), 2u);
        EXPECT_EQ(a.linesStartingWith("search from 10.51.1.1").size(), 1u);
    }
    const Outcome none = ombrix({"scan"});
    // Status 4 is kept for "nothing answered", apart from 1 for a failure or refusal and 2 for
    // wrong usage, so a script can tell the three cases apart.
    EXPECT_EQ(none.status, 4);
    EXPECT_EQ(none.out, ""); // no header over nothing
    EXPECT_NE(none.err.find("no terminal answered the search from 10.51.1.1, 10.51.2.1"), std::string::npos);
    EXPECT_NE(none.err.find("a host firewall that drops them"), std::string::npos) << none.err;
}

// A terminal on both segments hears every search; --from and --skip say which addresses send.
TEST_F(CliTest, FromAndSkipChooseTheAddressesASearchAndAChangeUse) {
    // One simulator that hears both segments is enough to see which address each search left from,
    // since its log names the sender. A terminal on one segment could not show that the other
    // address stayed silent.
    SimulatedTerminal both("t2",
                           {"--terminal", "00:0E:C6:00:00:2A,10.51.1.20,255.255.255.0,10.51.1.254,OT,sw,5051,1,80"});
    const Outcome marks = ombrix({"interfaces", "--skip", "pcB", "--format", "csv"});
    EXPECT_EQ(marks.status, 0) << marks.err;
    // The comparison covers the whole output: pcA is searched, pcB is left out by the option, and
    // pcC is left out because it has no address, which also leaves its first column empty. A new
    // adapter in the test network would change this list.
    EXPECT_EQ(lines(marks.out),
              (Texts{"address,adapter,search,warnings", "10.51.1.1,pcA,searched,", "10.51.2.1,pcB,left out: --skip,",
                     ",pcC,left out: no IPv4 address (down or unconfigured),"}))
        << marks.out;

    const Outcome skipped = ombrix({"scan", "--skip", "pcB", "--format", "csv"});
    EXPECT_EQ(skipped.status, 0) << skipped.err;
    EXPECT_EQ(both.linesStartingWith("search from 10.51.1.1").size(), 1u);
    EXPECT_TRUE(both.linesStartingWith("search from 10.51.2.1").empty()) << "pcB was skipped";
    EXPECT_EQ(lines(skipped.out).size(), 2u);
    EXPECT_EQ(skipped.out.find("none of this PC's subnets"), std::string::npos) << "pcB is still the PC's own";

    const Outcome change =
        ombrix({"set", "00:0E:C6:00:00:2A", "--terminal-id", "5", "--from", "10.51.2.1", "--settle", "0"});
    EXPECT_EQ(change.status, 0) << change.err;
    EXPECT_NE(change.out.find("sent from: 10.51.2.1\n"), std::string::npos) << change.out;
    // The log is cumulative, so the count of 1 is still the line from the scan above. The search
    // that "set" makes before its change came from pcB alone.
    EXPECT_EQ(both.linesStartingWith("search from 10.51.1.1").size(), 1u) << "no search from pcA since";

    // A typo in --from is wrong usage, not a network where nothing answered; a --skip of an
    // adapter that is not there (a VPN that is down) leaves nothing out and says so.
    const std::size_t searchesBefore = both.linesStartingWith("search from").size();
    // An unknown name in --from ends with status 2. The known adapter pcC, which merely lacks an
    // address, ends with 1 below. In both cases the count of searches must stay where it was.
    const Outcome none = ombrix({"scan", "--from", "eth9"});
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("ombrix scan: --from \"eth9\" names no adapter or address of this PC"), std::string::npos)
        << none.err;
    EXPECT_EQ(both.linesStartingWith("search from").size(), searchesBefore) << "nothing was searched";
    // An adapter without an address leaves nothing to search: said so, and not "nothing answered".
    const Outcome empty = ombrix({"scan", "--from", "pcC"});
    EXPECT_EQ(empty.status, 1) << empty.err;
    EXPECT_NE(empty.err.find("leave no usable IPv4 address, so nothing was searched"), std::string::npos) << empty.err;
    EXPECT_EQ(both.linesStartingWith("search from").size(), searchesBefore) << "nothing was searched";
    // A mistyped MAC while another answered: said as such, with the one it may have meant, and no
    // advice to send it blind.
    const Outcome typo = ombrix({"set", "00:0E:C6:00:00:2B", "--terminal-id", "5"});
    EXPECT_EQ(typo.status, 4) << typo.err;
    EXPECT_NE(typo.err.find("ombrix: 00 0E C6 00 00 2B did not answer; 1 terminal answered the search from "
                            "10.51.1.1, 10.51.2.1; did you mean 00 0E C6 00 00 2A?\nombrix: nothing was sent\n"),
              std::string::npos)
        << typo.err;
    // The firewall hint belongs to a search that nobody answered. Here one terminal did answer, so
    // the hint would mislead.
    EXPECT_EQ(typo.err.find("firewall"), std::string::npos) << typo.err;
    const Outcome gone = ombrix({"scan", "--skip", "vpn0", "--format", "csv"});
    EXPECT_EQ(gone.status, 0) << gone.err;
    EXPECT_NE(gone.err.find("warning: --skip \"vpn0\" names no adapter or address of this PC"), std::string::npos)
        << gone.err;
    // Without a command the usage text goes to standard error and standard output stays empty, so
    // a script that reads the output does not take the help for data.
    const Outcome bare = ombrix({});
    EXPECT_EQ(bare.out, "");
    EXPECT_NE(bare.err.find("Usage: ombrix <command> [options]"), std::string::npos);
}

TEST_F(CliTest, SetChangesTheTerminalAndVerifiesIt) {
    SimulatedTerminal a("ta", {"--terminal", TerminalA});
    // The MAC is given in lower case with dashes, printed by the program in upper case with
    // spaces, and logged by the simulator with colons. All three spellings mean the same terminal,
    // so each check below has to use the form of its source.
    const Outcome run =
        ombrix({"set", "00-0e-c6-00-00-0a", "--ip", "10.51.1.77", "--terminal-id", "16", "--settle", "0"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("acknowledgement: Success ! Please Refresh Again After 5 Seconds !"), std::string::npos);
    EXPECT_NE(run.out.find("verified: 00 0E C6 00 00 0A"), std::string::npos);
    // The request leaves from both addresses of the PC, but this terminal sits on segment A only
    // and so takes just the copy from 10.51.1.1. A count of 2 would mean the change had been
    // applied twice.
    EXPECT_EQ(a.linesStartingWith("config 00:0E:C6:00:00:0A full applied from 10.51.1.1").size(), 1u);
    // A fresh scan asks the terminal itself instead of relying on what "set" printed. The software
    // address was not given on the command line and must still be sw-a, which shows that settings
    // left out are carried over in the full request.
    const Outcome after = ombrix({"scan", "--format", "json"});
    const auto rows = nlohmann::json::parse(after.out);
    EXPECT_EQ(rows[0]["ip"], "10.51.1.77");
    EXPECT_EQ(rows[0]["terminal_id"], 16);
    EXPECT_EQ(rows[0]["software_ip"], "sw-a");
}

// Ctrl+C or SIGTERM during the settle time: the request is out, so what was sent and what answered
// still get out, nothing is verified, and the exit status is a shell's for an interrupt.
TEST_F(CliTest, AnInterruptedChangeStillReportsWhatWasSent) {
    SimulatedTerminal a("ta", {"--terminal", TerminalA});
    const std::string file = writeFile("interrupted.csv", "mac,terminal_id\n00:0E:C6:00:00:0A,4\n");
    struct Case {
        std::string signal;
        Texts arguments;
        std::string reported; // on standard output, though the program was interrupted
    };
    // Neither case passes --settle, so the default wait applies and leaves time for the signal to
    // arrive. The second expected text holds quotes because its list of sending addresses contains
    // a comma.
    const Case cases[] = {
        {"INT", {"set", "00:0E:C6:00:00:0A", "--terminal-id", "3"}, "sent from: 10.51.1.1, 10.51.2.1"},
        {"TERM",
         {"apply", file, "--format", "csv"},
         "2,00 0E C6 00 00 0A,10.51.1.10,acknowledged,\"10.51.1.1, 10.51.2.1\""},
    };
    for (const auto& c : cases) {
        // The signal once the request has reached the terminal: the settle time has begun or is
        // about to. Its output into a pipe, as a script's; the pipe's own status is the reader's.
        const std::size_t before = a.linesStartingWith("config 00:0E:C6:00:00:0A").size();
        // Written empty, which creates the file for the first case and clears the first case's
        // number for the second, as both use the same path.
        const std::string pidFile = writeFile("interrupted.pid", "");
        Outcome run;
        std::thread changing([&] {
            // The inner shell writes its own process number and then execs the program, which
            // keeps that number, so the signal reaches the program and not a shell around it. "$0"
            // and "$@" take up the quoted words of the command line. The status is echoed inside
            // the parentheses because the pipe as a whole ends with the status of cat, and 2>&1
            // puts both streams into run.out.
            run = runShell("(sh -c 'echo $$ >" + pidFile + "; exec \"$0\" \"$@\"' " + commandLine(c.arguments) +
                           " 2>&1; echo \"exit status $?\") | cat");
        });
        // The simulator lives through both cases, so the wait is for one line more than before:
        // the first line in the first case, the second in the second. Once the request is logged,
        // the program must have started, and its process number is already in the file.
        a.waitForLines("config 00:0E:C6:00:00:0A", before + 1, std::chrono::seconds(30));
        std::ifstream pidText(pidFile);
        int pid = 0;
        pidText >> pid;
        // A file without a number leaves pid at 0, and kill with 0 would signal the whole process
        // group of the test program.
        if (pid > 0) kill(pid, c.signal == "INT" ? SIGINT : SIGTERM);
        // The thread writes run, so it may be read only after the join.
        changing.join();
        // 130 is 128 plus 2, the number of SIGINT, as shells report it. The program gives the same
        // status for SIGTERM.
        EXPECT_NE(run.out.find("exit status 130"), std::string::npos) << c.signal << ": " << run.out;
        EXPECT_NE(run.out.find(c.reported), std::string::npos) << c.signal << ": " << run.out;
        EXPECT_NE(run.out.find("ombrix: interrupted: nothing more was sent or verified"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("verified: "), std::string::npos) << run.out;
    }
    // One request for each of the two cases: an interrupted change is not sent a second time.
    EXPECT_EQ(a.linesStartingWith("config 00:0E:C6:00:00:0A").size(), 2u);
}

TEST_F(CliTest, SetReportsWhatDidNotTake) {
    struct Case {
        const char* name;
        Texts simulator;
        Texts arguments;
        const char* says;
    };
    // The three ways a sent change can fail: the terminal refuses it, acknowledges it but keeps
    // its old address, or says nothing. The last case gives all six settings on purpose. With
    // fewer, the program would need the terminal's present values to fill the request, and for a
    // MAC that did not answer it would stop with status 4 before sending.
    const std::vector<Case> cases = {
        {"refused", {"--refuse", "--terminal", TerminalA}, {"set", "000EC600000A", "--ip", "10.51.1.77"}, "refused"},
        {"acknowledged but kept its address",
         {"--ignore-config", "--terminal", TerminalA},
         {"set", "000EC600000A", "--ip", "10.51.1.77"},
         "not verified: ip is 10.51.1.10, sent 10.51.1.77"},
        {"silent terminal with all six settings",
         {"--terminal", TerminalA},
         {"set", "02:00:00:00:00:99", "--ip", "10.51.1.99", "--mask", "255.255.255.0", "--gateway", "10.51.1.254",
          "--software-ip", "x", "--software-port", "1", "--terminal-id", "2"},
         "no acknowledgement"},
    };
    for (const auto& c : cases) {
        // A new simulator for each case, since the options differ. It ends with the loop's pass,
        // before the next one starts on the same host.
        SimulatedTerminal a("ta", c.simulator);
        Texts arguments = c.arguments;
        arguments.insert(arguments.end(), {"--settle", "0"});
        const Outcome run = ombrix(arguments);
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.name << ": " << run.err;
    }
}

TEST_F(CliTest, WhatIsRefusedSendsNothing) {
    // Terminal A has to be there although nothing may reach it. Several cases are refused with
    // status 1 only after the MAC has answered a search, and without an answer they would end with
    // 4 instead.
    SimulatedTerminal a("ta", {"--terminal", TerminalA});
    struct Case {
        Texts arguments;
        int status;
        const char* says;
    };
    // The status tells the stage at which a command stops: 2 for text that cannot be read as a
    // value, 1 for a readable value that is not allowed, 4 for a MAC that did not answer, and 0
    // for a dry run. Several values sit just past a limit, such as port 65536 against 65535, or 65
    // bytes of software address against 64.
    const std::vector<Case> cases = {
        {{"set", "000EC600000A", "--ip", "10.51.1.77", "--dry-run"}, 0, ""},
        {{"set", "000EC600000A", "--mask", "0.255.255.0"}, 1, "mask 0.255.255.0: the first octet must not be 0"},
        {{"set", "000EC600000A", "--software-port", "65536"}, 2, "--software-port \"65536\": 65536 is above 65535"},
        {{"set", "000EC600000A", "--terminal-id", "7a"}, 2, "--terminal-id \"7a\" is not a decimal number"},
        {{"set", "000EC600000A", "--gateway", "0.0.0.0", "--terminal-id", "9"}, 1, "cannot change with it"},
        {{"set", "02:00:00:00:00:99", "--ip", "10.51.1.99"},
         4,
         "02 00 00 00 00 99 did not answer; 1 terminal answered"},
        {{"set", "0E:C6:00:00:0A", "--ip", "10.51.1.77"}, 2, "is not a MAC address"},
        {{"set", "000EC600000A", "--ip", "10.51.1.777"}, 2, "--ip \"10.51.1.777\": 777 is above 255"},
        // Values are judged as numbers: a zero octet written with leading zeros is still zero.
        {{"set", "000EC600000A", "--ip", "00.51.1.10"}, 1, "ip 0.51.1.10: the first octet must not be 0"},
        {{"set", "000EC600000A", "--ip", "10.51.1.00"}, 1, "ip 10.51.1.0: the last octet must not be 0"},
        {{"set", "000EC600000A", "--mask", "00.0.0.0"}, 1, "mask 0.0.0.0: the first octet must not be 0"},
        {{"set", "000EC600000A", "--ip", "0x0.51.1.10"}, 2, "--ip \"0x0.51.1.10\" is not four decimal numbers"},
        {{"set", "000EC600000A", "--software-ip", std::string(65, 's')},
         1,
         "software_ip 65 bytes; the request holds at most 64"},
        {{"scan", "--target", "1.2.3.4", "--sweep", "1.2.3"}, 2, "--target and --sweep cannot be given together"},
        {{"frobnicate"}, 2, ""},
    };
    for (const auto& c : cases) {
        const Outcome run = ombrix(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments[0] << " " << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
    // One check after the loop covers all the cases, since the same simulator logged throughout.
    EXPECT_TRUE(a.linesStartingWith("config").empty());
}

// A pair with different manners: A accepts what it is sent, while B refuses it. That lets one file
// give different results for its rows.
class ApplyTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        if (IsSkipped()) return;
        a = std::make_unique<SimulatedTerminal>("ta", Texts{"--terminal", TerminalA});
        b = std::make_unique<SimulatedTerminal>("tb", Texts{"--refuse", "--terminal", TerminalB});
    }
    std::unique_ptr<SimulatedTerminal> a, b;
};

TEST_F(ApplyTest, AMixedFileGivesOneResultPerTerminalAndSendsEachOnce) {
    // An empty cell leaves that setting as it is, so the rows for A and B change the address only.
    // The third MAC is not on the network, and its row is sendable only because it fills in all
    // six settings.
    const std::string file = writeFile("mixed.csv", "mac,ip,mask,gateway,software_ip,software_port,terminal_id\n"
                                                    "00:0E:C6:00:00:0A,10.51.1.77,,,,,\n"
                                                    "00:0E:C6:00:00:0B,10.51.2.77,,,,,\n"
                                                    "02:00:00:00:00:99,10.51.1.99,255.255.255.0,10.51.1.254,x,1,2\n");
    const Outcome run = ombrix({"apply", file, "--settle", "0", "--format", "json"});
    // One row that fails is enough for status 1, even though the first row was verified.
    EXPECT_EQ(run.status, 1) << run.err;
    const auto rows = nlohmann::json::parse(run.out);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]["result"], "verified");
    EXPECT_EQ(rows[1]["result"], "refused (Failure !)");
    EXPECT_EQ(rows[2]["result"], "no acknowledgement");
    EXPECT_EQ(rows[2]["line"], 4);
    // Every request is broadcast; each terminal took its own once.
    EXPECT_EQ(a->linesStartingWith("config 00:0E:C6:00:00:0A").size(), 1u);
    EXPECT_EQ(b->linesStartingWith("config 00:0E:C6:00:00:0B").size(), 1u);
    // A hears all three requests, as they are broadcast, and logs their bytes even when they are
    // meant for another MAC. The check before last shows that it acted on only one of them.
    EXPECT_EQ(a->linesStartingWith("config bytes").size(), 3u);
}

TEST_F(ApplyTest, AFileWithAnyProblemIsRefusedWholeWithItsLineNumbers) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"mac,ip\n00:0E:C6:00:00:0A,10.51.1.77\n00:0e:c6:00:00:0a,10.51.1.78\n",
         "line 3: 00 0E C6 00 00 0A is listed twice"},
        {"mac,ip\n00:0E:C6:00:00:0A,10.51.2.10\n",
         "line 2: 00 0E C6 00 00 0A would share 10.51.2.10 with 00 0E C6 00 00 0B"},
        {"mac,ip\n00:0E:C6:00:00:0A,10.51.1.50\n00:0E:C6:00:00:0B,10.51.1.50\n",
         "line 3: 00 0E C6 00 00 0B would share"},
        {"mac,colour\n00:0E:C6:00:00:0A,red\n", "line 1: unknown column \"colour\""},
        {"mac,ip\n00:0E:C6:00:00:0A,10.51.1.300\n", "line 2: ip \"10.51.1.300\": 300 is above 255"},
        {"mac,ip\n00:0E:C6:00:00:0A\n", "line 2: expected 2 fields"},
        {"mac,ip\n02:00:00:00:00:99,10.51.1.99\n", "line 2: 02 00 00 00 00 99 did not answer"},
        {std::string("mac,software_ip\n00:0E:C6:00:00:0A,a\0b\n", 38), "line 2: software_ip holds a NUL byte"},
    };
    for (const auto& [content, says] : cases) {
        const Outcome run = ombrix({"apply", writeFile("refused.csv", content), "--settle", "0"});
        // What the file shows alone is malformed input (2); what the search shows is a refusal (1).
        const bool afterSearch = says.find("would share") != std::string::npos ||
                                 says.find("did not answer") != std::string::npos ||
                                 says.find("NUL") != std::string::npos;
        EXPECT_EQ(run.status, afterSearch ? 1 : 2) << says;
        EXPECT_NE(run.err.find(says), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("nothing was sent"), std::string::npos);
    }
    // The loop ran each file against the same two terminals. No logged request means that valid
    // rows next to a faulty one were held back as well.
    EXPECT_TRUE(a->linesStartingWith("config").empty());
    EXPECT_TRUE(b->linesStartingWith("config").empty());
}

TEST_F(ApplyTest, ADryRunShowsThePlanAndSendsNothing) {
    const Outcome run = ombrix({"apply", writeFile("dry.csv", "mac,ip\n00:0E:C6:00:00:0A,10.51.1.77\n"), "--dry-run"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The plan is read from standard error and the result row from standard output, so the results
    // can be piped on without the plan mixed in.
    EXPECT_TRUE(hasChangeLine(run.err, {"ip", "10.51.1.10", "->", "10.51.1.77"})) << run.err;
    EXPECT_NE(run.out.find("dry run: not sent"), std::string::npos);
    EXPECT_TRUE(a->linesStartingWith("config").empty());
}

TEST_F(CliTest, OpenPrintsTheWebPageOfTheTerminal) {
    SimulatedTerminal a("ta", {"--terminal", TerminalA});
    // The MAC contains spaces and reaches the program as one argument because the helper quotes
    // each word. With --print the address is written out instead of being handed to a browser.
    const Outcome run = ombrix({"open", "00 0E C6 00 00 0A", "--print"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "http://10.51.1.10:80\n");
    EXPECT_EQ(ombrix({"open", "02:00:00:00:00:99", "--print"}).status, 4);
}

// The faults of a user's messy or hostile input, each with what was sent.

TEST_F(CliTest, ARepeatedColumnRefusesTheFileAndSendsNothing) {
    SimulatedTerminal a("ta", {"--terminal", TerminalA});
    SimulatedTerminal b("tb", {"--terminal", TerminalB});
    // In the first file the two mac columns name different terminals, A and B. Taking either
    // column silently would decide which terminal is changed, so the heading itself is refused.
    for (const char* content : {"mac,ip,mac\n00:0E:C6:00:00:0A,10.51.1.77,00:0E:C6:00:00:0B\n",
                                "mac,ip,ip\n00:0E:C6:00:00:0A,10.51.1.77,10.51.1.78\n"}) {
        const Outcome run = ombrix({"apply", writeFile("repeated.csv", content), "--settle", "0"});
        EXPECT_EQ(run.status, 2) << content;
        EXPECT_NE(run.err.find("is named twice"), std::string::npos) << run.err;
    }
    EXPECT_TRUE(a.linesStartingWith("config").empty());
    EXPECT_TRUE(b.linesStartingWith("config").empty());
    EXPECT_TRUE(a.linesStartingWith("search").size() <= 1u); // refused before searching
}

TEST_F(CliTest, AMacThatAnsweredWithConflictingSettingsIsNeverChanged) {
    // A second host on segment B answers for terminal A's MAC with values of its own.
    SimulatedTerminal a("ta", {"--terminal", TerminalA});
    // The same MAC as terminal A but another address, model and terminal number, on the other
    // segment. The two answers differ, unlike those of a terminal that merely answers twice.
    SimulatedTerminal planted(
        "tb", {"--terminal", "00:0E:C6:00:00:0A,10.51.2.50,255.255.255.0,10.51.2.254,OT-X,planted,6000,99,80"});
    const Outcome set = ombrix({"set", "00:0E:C6:00:00:0A", "--terminal-id", "5", "--settle", "0"});
    EXPECT_EQ(set.status, 1);
    // The message names each version with the PC address that heard it, which tells a user on
    // which segment to look for the second device.
    EXPECT_NE(set.err.find("answered with conflicting settings (as 10.51.1.10 via 10.51.1.1, as 10.51.2.50 via "
                           "10.51.2.1)"),
              std::string::npos)
        << set.err;
    EXPECT_NE(set.err.find("nothing was sent"), std::string::npos);
    const Outcome apply =
        ombrix({"apply", writeFile("conflict.csv", "mac,terminal_id\n00:0E:C6:00:00:0A,5\n"), "--settle", "0"});
    EXPECT_EQ(apply.status, 1);
    EXPECT_NE(apply.err.find("answered with conflicting settings"), std::string::npos) << apply.err;
    EXPECT_NE(apply.err.find("the file was refused whole; nothing was sent"), std::string::npos);
    EXPECT_TRUE(a.linesStartingWith("config").empty());
    EXPECT_TRUE(planted.linesStartingWith("config").empty());
    const Outcome scan = ombrix({"scan", "--format", "json"});
    const auto rows = nlohmann::json::parse(scan.out);
    // The scan still shows one row for the MAC and puts the conflict into its warnings, where
    // "set" and "apply" refuse outright.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NE(rows[0]["warnings"][0].get<std::string>().find("conflicting settings"), std::string::npos);
}

TEST_F(CliTest, TheJsonReportOfSentRequestsSurvivesBytesThatAreNotUtf8) {
    // --ignore-config makes the terminal keep sw-a, so the result text has to quote the value that
    // was sent. That is how the lone byte E9 gets into the JSON report.
    SimulatedTerminal a("ta", {"--ignore-config", "--terminal", TerminalA});
    // A file saved in a Windows code page: "Café" as one byte E9.
    const Outcome run = ombrix({"apply", writeFile("cp1252.csv", "mac,software_ip\n00:0E:C6:00:00:0A,Caf\xE9\n"),
                                "--settle", "0", "--format", "json"});
    EXPECT_EQ(run.status, 1) << run.err;
    // The JSON library by default throws when it writes text that is not valid UTF-8. The request
    // is out by then, so a report lost at this point would leave a sent change untold.
    ASSERT_FALSE(run.out.empty()) << run.err;
    const auto rows = nlohmann::json::parse(run.out);
    ASSERT_EQ(rows.size(), 1u);
    // The byte E9 is read as the letter é and comes out as the two UTF-8 bytes C3 A9.
    EXPECT_EQ(rows[0]["result"], "not verified: software_ip is sw-a, sent Caf\xC3\xA9");
    EXPECT_EQ(rows[0]["sent_from"], "10.51.1.1, 10.51.2.1");
    EXPECT_EQ(a.linesStartingWith("config 00:0E:C6:00:00:0A").size(), 1u);
}

TEST_F(CliTest, TerminalTextCannotDriveTheScreenOrASpreadsheet) {
    // The model holds escape sequences that would set a window title and clear the screen, a
    // carriage return and the single-byte control 9B. The software address starts with "=", which
    // a spreadsheet reads as a formula.
    SimulatedTerminal a("ta", {"--terminal",
                               "00:0E:C6:00:00:0A,10.51.1.10,255.255.255.0,10.51.1.254,Evil\x1B]0;t\x07\x1B[2J\rX\x9B,"
                               "=cmd|' /C calc'!A0,5051,7,80"});
    const Outcome table = ombrix({"scan"});
    EXPECT_EQ(table.status, 0) << table.err;
    // The control 9B is looked for both as a lone byte and as its UTF-8 form C2 9B, since
    // converting the text to UTF-8 would turn the one into the other.
    for (const char* raw : {"\x1B", "\r", "\xC2\x9B", "\x9B"}) {
        EXPECT_EQ(table.out.find(raw), std::string::npos) << table.out;
    }
    // The control bytes remain visible as text such as \x1B, so nothing is dropped without a
    // trace.
    EXPECT_NE(table.out.find("Evil\\x1B]0;t\\x07\\x1B[2J\\x0DX\\x9B"), std::string::npos) << table.out;
    const Outcome csv = ombrix({"scan", "--format", "csv"});
    // The apostrophe put in front makes a spreadsheet take the cell as text.
    EXPECT_NE(csv.out.find(",'=cmd|' /C calc'!A0,"), std::string::npos) << csv.out;
    const Outcome json = ombrix({"scan", "--format", "json"});
    EXPECT_NO_THROW(nlohmann::json::parse(json.out)) << json.out;
}

TEST_F(CliTest, ApplyTakesWhatSpreadsheetsWriteAndBoundsWhatItReadsAndSays) {
    SimulatedTerminal a("ta", {"--terminal", TerminalA});
    // Three habits of spreadsheets in one file: a UTF-8 byte order mark before the first heading,
    // blanks around the headings, and lines that end in a carriage return alone.
    const Outcome spreadsheet = ombrix(
        {"apply", writeFile("excel.csv", "\xEF\xBB\xBF mac , ip \r00:0E:C6:00:00:0A,10.51.1.77\r"), "--dry-run"});
    EXPECT_EQ(spreadsheet.status, 0) << spreadsheet.err;
    EXPECT_TRUE(hasChangeLine(spreadsheet.err, {"ip", "10.51.1.10", "->", "10.51.1.77"})) << spreadsheet.err;

    // The dry run's searches were answered, so terminal A has logged them all.
    const std::size_t dryRunSearches = a.linesStartingWith("search from ").size();
    const Outcome headerOnly = ombrix({"apply", writeFile("header.csv", "mac,ip\n")});
    EXPECT_EQ(headerOnly.status, 1);
    EXPECT_NE(headerOnly.err.find("nothing to apply"), std::string::npos) << headerOnly.err;
    // No search, so no change and no settle: the one search terminal A logs after the dry run's
    // is a later scan's.
    EXPECT_EQ(ombrix({"scan", "--target", "10.51.1.10", "--from", "10.51.1.1"}).status, 0);
    // The simulator logs from a process of its own, so its line may come a little after the scan
    // has ended. The wait makes sure it is there before the exact count is taken.
    ASSERT_TRUE(a.waitForLines("search from ", dryRunSearches + 1));
    EXPECT_EQ(a.linesStartingWith("search from ").size(), dryRunSearches + 1) << "apply searched";

    // 2 << 20 is 2,097,152 bytes, twice the limit of 1024 KiB, all in one line.
    const Outcome huge = ombrix({"apply", writeFile("huge.csv", "mac,ip\n" + std::string(2 << 20, 'x') + "\n")});
    EXPECT_EQ(huge.status, 2);
    EXPECT_NE(huge.err.find("is larger than 1024 KiB"), std::string::npos) << huge.err;

    std::string bad = "mac,ip\n";
    for (int i = 0; i < 5000; ++i) bad += "not-a-mac,10.51.1.1\n";
    const Outcome many = ombrix({"apply", writeFile("bad.csv", bad)});
    EXPECT_EQ(many.status, 2);
    // Of 5000 faulty rows 4980 are only counted, which leaves 20 spelled out. The 22 line ends
    // bound the whole error text, however long the file is.
    EXPECT_EQ(std::count(many.err.begin(), many.err.end(), '\n'), 22) << many.err.substr(0, 500);
    EXPECT_NE(many.err.find("and 4980 more problems"), std::string::npos);
    EXPECT_TRUE(a.linesStartingWith("config").empty());
}

// The command line as its users expect it.

TEST_F(CliTest, UsageFollowsTheConventionsOfOtherCommandLineTools) {
    struct Case {
        Texts arguments;
        int status;
        const char* says;   // in standard output or standard error
        const char* absent; // in neither
    };
    // No simulator runs here, so a command that went on to search would end with 4 and fail its
    // case. The dates include 2026-02-30, which has the right form but is no day of the calendar,
    // and port 70000 is a number above 65535.
    const std::vector<Case> cases = {
        {{}, 2, "Usage: ombrix <command> [options]", "A subcommand is required"}, // on standard error
        {{"help"}, 0, "4 nothing answered", "A subcommand is required"},
        {{"help", "set"}, 0, "Usage: ombrix set [OPTIONS] mac", "REQUIRED"},
        {{"scna"}, 2, "ombrix: \"scna\" is not a command; did you mean \"scan\"?", "A subcommand"},
        {{"set", "000EC600000A", "--ipaddr", "10.51.1.7"},
         2,
         "ombrix set: unknown option \"--ipaddr\"; did you mean \"--ip\"?",
         "were not expected"},
        {{"scan", "--help"}, 0, "(500 to 60000; default 500)", "Excludes"},
        {{"set", "--help"}, 0, "--no-verify", "{false}"},
        {{"--version"}, 0, "ombrix 1.4", "Usage"},
        {{"scan", "--sweep", "10.51.1.0/24", "--target", "10.51.1.7"}, 2, "cannot be given together", "A.B.C.0/24"},
        {{"scan", "--sweep", "10.51.1.0/16"}, 2, "--sweep \"10.51.1.0/16\" is not A.B.C or A.B.C.0/24", "Excludes"},
        {{"scan", "--format", "xml"}, 2, "--format \"xml\" is not table, csv or json", "IsMember"},
        {{"scan", "--wait", "100"}, 2, "--wait: \"100\" is not a number of 500 to 60000", "INT"},
        {{"watch", "--metrics", "10.51.1:9671"}, 2, "\"10.51.1:9671\" is not PORT or ADDRESS:PORT", "Usage"},
        {{"watch", "--metrics", "70000"}, 2, "\"70000\" is not PORT or ADDRESS:PORT", "Usage"},
        {{"watch", "--help"}, 0, "ADDRESS is 127.0.0.1 when only a port is given", "Excludes"},
        // An address this PC does not have (not up yet at boot): a failure its service restarts,
        // not the "door missing" of status 1.
        {{"watch", "--metrics", "10.99.99.99:9671", "--count", "1"},
         5,
         "ombrix: --metrics 10.99.99.99:9671: ",
         "searches"},
        {{"log", "--since", "yesterday"}, 2, "--since \"yesterday\" is not a UTC date (2026-12-15)", "Usage"},
        {{"log", "--since", "2026-13-45"}, 2, "--since \"2026-13-45\" is not a UTC date", "Usage"},
        {{"undo", "--since", "1"}, 2, "--since \"1\" is not a UTC date", "nothing to undo"},
        {{"report", "--since", "2026-02-30"}, 2, "--since \"2026-02-30\" is not a UTC date", "Usage"},
        // assign reads its addresses as set --ip does: decimal dotted quads only.
        {{"assign", "0x0A.51.1.15-10.51.1.20", "--gateway", "10.51.1.254"},
         2,
         "the range \"0x0A.51.1.15-10.51.1.20\" is not FIRST-LAST",
         "plan:"},
        {{"assign", " 10.+51.1.15-10.51.1.20", "--gateway", "10.51.1.254"}, 2, "is not FIRST-LAST", "plan:"},
        {{"assign", "10.51.1.15-10.51.1.20", "--gateway", "$A.51.1.254"}, 2, "--gateway \"$A.51.1.254\"", "plan:"},
        {{"assign", "10.51.1.15-10.51.1.20", "--gateway", "10.51.1.254", "--mask", "0xFFFFFF00"},
         2,
         "--mask \"0xFFFFFF00\" is not an address",
         "plan:"},
    };
    for (const auto& c : cases) {
        const Outcome run = ombrix(c.arguments);
        // Help goes to one stream and complaints to the other. Joined, they let one table hold
        // both kinds of case, and the absent text is checked in both.
        const std::string all = run.out + run.err;
        EXPECT_EQ(run.status, c.status) << all;
        EXPECT_NE(all.find(c.says), std::string::npos) << all;
        EXPECT_EQ(all.find(c.absent), std::string::npos) << all;
    }
}

TEST_F(CliTest, NothingToChangeSendsNothingUnlessForced) {
    SimulatedTerminal a("ta", {"--terminal", TerminalA});
    const Outcome none = ombrix({"set", "00:0E:C6:00:00:0A"});
    EXPECT_EQ(none.status, 0);
    EXPECT_NE(none.out.find("nothing to change: no setting was given"), std::string::npos) << none.out;
    EXPECT_TRUE(a.linesStartingWith("search").empty()); // not even a search
    // These are the values the terminal already has. Unlike the command above, this one must
    // search before it can know that.
    const Outcome same = ombrix({"set", "00:0E:C6:00:00:0A", "--ip", "10.51.1.10", "--terminal-id", "7"});
    EXPECT_EQ(same.status, 0) << same.err;
    EXPECT_NE(same.out.find("nothing to change: 00 0E C6 00 00 0A already reports these settings"), std::string::npos);
    EXPECT_TRUE(a.linesStartingWith("config").empty());
    // --force without a setting sends the terminal its own present values, as a full request that
    // is then acknowledged and verified like a real change.
    const Outcome forced = ombrix({"set", "00:0E:C6:00:00:0A", "--force", "--settle", "0"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_NE(forced.out.find("verified"), std::string::npos);
    EXPECT_EQ(a.linesStartingWith("config 00:0E:C6:00:00:0A full applied").size(), 1u);
}

TEST_F(CliTest, WhatScanWritesAppliesAfterEditing) {
    SimulatedTerminal a("ta", {"--terminal", TerminalA});
    SimulatedTerminal b("tb", {"--terminal", TerminalB});
    const Outcome scan = ombrix({"scan", "--format", "CSV"});
    ASSERT_EQ(scan.status, 0) << scan.err;
    std::string csv = scan.out;
    // The comma in the searched text makes the match end with the cell, and the ten characters
    // replaced next are the address without that comma, so the columns stay as they were.
    const auto at = csv.find("10.51.1.10,");
    ASSERT_NE(at, std::string::npos) << csv;
    csv.replace(at, 10, "10.51.1.77");
    const Outcome dry = ombrix({"apply", writeFile("edited.csv", csv), "--dry-run"});
    EXPECT_EQ(dry.status, 0) << dry.err;
    const Texts planLines = lines(dry.err);
    ASSERT_GE(planLines.size(), 3u) << dry.err;
    EXPECT_TRUE(hasChangeLine(dry.err, {"ip", "10.51.1.10", "->", "10.51.1.77"})) << dry.err;
    EXPECT_NE(dry.out.find("dry run: not sent"), std::string::npos) << dry.out;
    EXPECT_NE(dry.out.find("unchanged: not sent"), std::string::npos) << dry.out; // B, as it is

    // The other dialect a spreadsheet may write: semicolons between the cells, headings in
    // capitals, a blank after the separator and CRLF line ends.
    const Outcome semicolons =
        ombrix({"apply", writeFile("semicolons.csv", "MAC; IP\r\n00:0E:C6:00:00:0A;10.51.1.78\r\n"), "--dry-run"});
    EXPECT_EQ(semicolons.status, 0) << semicolons.err;
    EXPECT_TRUE(a.linesStartingWith("config").empty());
    EXPECT_TRUE(b.linesStartingWith("config").empty());
}

TEST_F(CliTest, OpenFailsHonestly) {
    SimulatedTerminal a("ta", {"--terminal", TerminalA});
    SimulatedTerminal b("tb", {"--terminal", TerminalB}); // web port 0
    SimulatedTerminal f("tf", {"--terminal", Foreign});
    const Outcome noPage = ombrix({"open", "00:0E:C6:00:00:0B", "--print"});
    EXPECT_EQ(noPage.status, 1);
    EXPECT_NE(noPage.err.find("has no web page (it reports web port 0)"), std::string::npos) << noPage.err;
    EXPECT_EQ(noPage.out, "");
    // An address outside the PC's subnets only earns a warning here. The page might still be
    // reached through a router, so the command succeeds.
    const Outcome foreign = ombrix({"open", "00:0E:C6:00:00:0F", "--print"});
    EXPECT_EQ(foreign.status, 0);
    EXPECT_NE(foreign.err.find("warning: 00 0E C6 00 00 0F: 172.30.9.10 is in none of this PC's subnets"),
              std::string::npos)
        << foreign.err;
    // The changed PATH holds for the program and what it starts, so the program can find no
    // command that opens a browser. The error must still give the address, which the user can then
    // open by hand.
    const Outcome noOpener = ombrixWith("env PATH=/nonexistent ", {"open", "00:0E:C6:00:00:0A"});
    EXPECT_EQ(noOpener.status, 1);
    EXPECT_NE(noOpener.err.find("could not take http://10.51.1.10:80"), std::string::npos) << noOpener.err;
}

TEST_F(CliTest, SetAndApplyCheckAlike) {
    SimulatedTerminal a("ta", {"--terminal", TerminalA});
    SimulatedTerminal b("tb", {"--terminal", TerminalB});
    struct Case {
        Texts arguments;
        int status;
        const char* says;
    };
    const std::vector<Case> cases = {
        {{"--ip", "10.51.2.10"}, 1, "would share 10.51.2.10 with 00 0E C6 00 00 0B"},
        {{"--mask", "255.0.255.0", "--dry-run"}, 0, "warning: mask 255.0.255.0: its ones are not contiguous"},
        {{"--mask", "255.0.255.0", "--strict"}, 1, "mask 255.0.255.0: its ones are not contiguous (refused: --strict)"},
        {{"--gateway", "10.99.0.1", "--dry-run"},
         0,
         "warning: gateway 10.99.0.1: outside the subnet of 10.51.1.10/255.255.255.0"},
    };
    for (const auto& c : cases) {
        Texts arguments = {"set", "00:0E:C6:00:00:0A", "--settle", "0"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const Outcome set = ombrix(arguments);
        EXPECT_EQ(set.status, c.status) << set.err;
        EXPECT_NE(set.err.find(c.says), std::string::npos) << set.err;
    }
    // The same clash as in the first case, now from a file: both commands must apply the same rule
    // and use the same words.
    const Outcome apply = ombrix({"apply", writeFile("clash.csv", "mac,ip\n00:0E:C6:00:00:0A,10.51.2.10\n")});
    EXPECT_EQ(apply.status, 1);
    EXPECT_NE(apply.err.find("would share 10.51.2.10 with 00 0E C6 00 00 0B"), std::string::npos);
    EXPECT_TRUE(a.linesStartingWith("config").empty());
}

TEST_F(CliTest, EveryWaitIsToldOnATerminalAndNowhereElse) {
    SimulatedTerminal a("ta", {"--terminal", TerminalA});
    // Two seconds of settling give the countdown two steps to show, 2 and then 1. With 0 there
    // would be no wait to tell of.
    const Outcome shown = onTerminal({"set", "00:0E:C6:00:00:0A", "--ip", "10.51.1.77", "--settle", "2"});
    EXPECT_EQ(shown.status, 0) << shown.out;
    for (const char* told : {"searching from 10.51.1.1, 10.51.2.1 at once", "verifying in 2 s", "verifying in 1 s",
                             "verified: 00 0E C6 00 00 0A"}) {
        EXPECT_NE(shown.out.find(told), std::string::npos) << told << " in " << shown.out;
    }
    // The change list lines up its arrows.
    std::set<std::size_t> arrows;
    for (const auto& line : lines(shown.out)) {
        // The set keeps the column of each arrow, so lines that are aligned leave exactly one
        // value, and a single shifted line would add a second.
        if (line.find(" -> ") != std::string::npos) arrows.insert(line.find("->"));
    }
    EXPECT_EQ(arrows.size(), 1u) << shown.out;

    // The file puts the address back to 10.51.1.10. This is a real change with a wait, so the
    // missing progress lines are due to --quiet and not to there being nothing to do. It also lets
    // the piped run below change the address once more.
    const Outcome quiet = onTerminal(
        {"--quiet", "apply", writeFile("back.csv", "mac,ip\n00:0E:C6:00:00:0A,10.51.1.10\n"), "--settle", "1"});
    EXPECT_EQ(quiet.status, 0) << quiet.out;
    EXPECT_EQ(quiet.out.find("searching from"), std::string::npos) << quiet.out;
    EXPECT_EQ(quiet.out.find("verifying in"), std::string::npos) << quiet.out;

    const Outcome piped = ombrix({"set", "00:0E:C6:00:00:0A", "--ip", "10.51.1.77", "--settle", "1"});
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.err, "");
}

TEST_F(CliTest, ScanMarksASiteWhoseTerminalsAppearChangeAndVanish) {
    // Held by pointer so that single terminals can be stopped or replaced in the middle of the
    // test.
    auto a = std::make_unique<SimulatedTerminal>("ta", Texts{"--terminal", TerminalA});
    auto b = std::make_unique<SimulatedTerminal>("tb", Texts{"--terminal", TerminalB});
    auto f = std::make_unique<SimulatedTerminal>("tf", Texts{"--terminal", Foreign});
    const Outcome recorded = ombrix({"scan", "--format", "csv"});
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    // The scan's own CSV output serves as the list of expected terminals without any editing.
    const std::string site = writeFile("site.csv", recorded.out);
    const Outcome same = ombrix({"scan", "--expect", site, "--format", "json"});
    EXPECT_EQ(same.status, 0) << same.err;
    for (const auto& row : nlohmann::json::parse(same.out)) EXPECT_EQ(row["expected"], "ok") << row;

    f.reset(); // vanishes
    b = std::make_unique<SimulatedTerminal>(
        "tb", Texts{"--terminal", "00:0E:C6:00:00:0B,10.51.2.11,255.255.255.0,10.51.2.254,OT-B,sw-b,6000,8,0"});
    const SimulatedTerminal appeared("t2", {"--terminal", Both});
    const Outcome changed = ombrix({"scan", "--expect", site, "--format", "json"});
    // A difference from the expected site is status 1, although the search itself worked.
    EXPECT_EQ(changed.status, 1) << changed.err;
    std::map<std::string, std::string> marks;
    for (const auto& row : nlohmann::json::parse(changed.out)) marks[row["mac"]] = row["expected"];
    EXPECT_EQ(marks, (std::map<std::string, std::string>{{"00 0E C6 00 00 0A", "ok"},
                                                         {"00 0E C6 00 00 0B", "different: ip"},
                                                         {"00 0E C6 00 00 02", "new"},
                                                         {"00 0E C6 00 00 0F", "missing"}}));
    // The recorded file lists the terminals in the order they answered.
    const Texts recordedLines = lines(recorded.out);
    const auto foreignLine =
        std::find_if(recordedLines.begin(), recordedLines.end(),
                     [](const std::string& line) { return line.starts_with("00 0E C6 00 00 0F,"); }) -
        recordedLines.begin() + 1;
    const Outcome table = ombrix({"scan", "--expect", site});
    EXPECT_NE(table.out.find("warning: 00 0E C6 00 00 0F: expected (line " + std::to_string(foreignLine) +
                             " of the file) but did not answer"),
              std::string::npos)
        << table.out;
}

TEST_F(CliTest, EveryChangeIsJournalledAndLogReadsItBack) {
    SimulatedTerminal a("ta", {"--terminal", TerminalA});
    const std::string data = "/tmp/ombrix-cli-test-" + std::to_string(getpid()) + "-data";
    // Entries are counted exactly below, so a directory left by an earlier run with the same
    // process number must go first.
    std::filesystem::remove_all(data);
    const std::string inData = "env XDG_DATA_HOME=" + data + " ";
    EXPECT_EQ(ombrixWith(inData, {"set", "00:0E:C6:00:00:0A", "--ip", "10.51.1.77", "--settle", "0"}).status, 0);
    const std::string back = writeFile("back.csv", "mac,ip\n00:0E:C6:00:00:0A,10.51.1.10\n");
    EXPECT_EQ(ombrixWith(inData, {"apply", back, "--settle", "0"}).status, 0);

    const Outcome log = ombrixWith(inData, {"log", "--format", "json"});
    ASSERT_EQ(log.status, 0) << log.err;
    const auto entries = nlohmann::json::parse(log.out);
    // Two commands with two entries each, the change and then its verification. The indexes used
    // below depend on this order.
    ASSERT_EQ(entries.size(), 4u) << log.out;
    EXPECT_EQ(entries[0]["front"], "ombrix set");
    EXPECT_EQ(entries[0]["event"], "change");
    EXPECT_EQ(entries[0]["before"]["ip"], "10.51.1.10");
    EXPECT_EQ(entries[0]["after"]["ip"], "10.51.1.77");
    EXPECT_EQ(entries[0]["sent_from"], (std::vector<std::string>{"10.51.1.1", "10.51.2.1"}));
    EXPECT_EQ(entries[0]["acknowledgements"]["success"], 1); // from segment A's round only
    EXPECT_EQ(entries[1]["result"], "verified");
    EXPECT_EQ(entries[2]["front"], "ombrix apply");
    EXPECT_EQ(entries[3]["result"], "verified");

    const Outcome table = ombrixWith(inData, {"log", "--mac", "000EC600000A"});
    EXPECT_NE(table.out.find("ip 10.51.1.10 -> 10.51.1.77"), std::string::npos) << table.out;
    // The journal holds entries of terminal A only, so a filter for B's MAC, or for a date far
    // ahead, must print nothing.
    EXPECT_EQ(ombrixWith(inData, {"log", "--mac", "000EC600000B"}).out, "");
    EXPECT_EQ(ombrixWith(inData, {"log", "--since", "2999-01-01"}).out, "");

    // A journal that cannot be written is said once, and the change goes on.
    const Outcome unwritable = ombrixWith("env XDG_DATA_HOME=/proc/ombrix ",
                                          {"set", "00:0E:C6:00:00:0A", "--terminal-id", "9", "--settle", "0"});
    EXPECT_EQ(unwritable.status, 0) << unwritable.err;
    EXPECT_NE(unwritable.err.find("warning: the journal of changes cannot be written"), std::string::npos)
        << unwritable.err;
    // Three requests in all: the set, the apply and the set whose journal could not be written.
    EXPECT_EQ(a.linesStartingWith("config 00:0E:C6:00:00:0A").size(), 3u);
    std::filesystem::remove_all(data);
}

TEST_F(CliTest, WatchTellsWhatAppearsChangesAndGoesAgainstTheSitesExpectationAndStopsOnSigterm) {
    auto a = std::make_unique<SimulatedTerminal>("ta", Texts{"--terminal", TerminalA});
    // The row for B has an empty address cell: B is expected to be present, but any address will
    // do. That is why it is marked "ok" as soon as it answers.
    const std::string site = writeFile("site.csv", "mac,ip\n00:0E:C6:00:00:0A,10.51.1.10\n00:0E:C6:00:00:0B,\n");
    // In the background, its lines read as they come; --count bounds it if an event never comes.
    const std::string script = writeFile("watch.sh", "echo $$\nexec " +
                                                         commandLine({"watch", "--interval", "1", "--count", "60",
                                                                      "--format", "jsonl", "--expect", site}) +
                                                         " 2>/dev/null\n");
    // The script first prints its own process number and then execs the watch, which keeps it. The
    // first line read is therefore the process to signal later, and the lines after it are events.
    FILE* pipe = popen(("sh " + script).c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[4096];
    ASSERT_TRUE(fgets(buffer, sizeof buffer, pipe));
    const pid_t watcher = std::atoi(buffer);
    std::vector<nlohmann::json> seen;
    // Reads lines up to the first of that event for that MAC (and mark, for "expected").
    auto waitFor = [&](const std::string& event, const std::string& mac, const std::string& mark = "") {
        // fgets blocks until a line comes and returns null once the watch has ended, so an event
        // that never comes fails the test after the 60 rounds at the latest. Lines read on the way
        // are used up, so the waits below must follow the order in which events are written.
        while (fgets(buffer, sizeof buffer, pipe)) {
            // With exceptions turned off a line that is not JSON becomes a discarded value, which
            // the is_object test passes over. The defaults in value() let a line without a "mac"
            // or "mark" match an empty text, as the wait for the summary needs.
            seen.push_back(nlohmann::json::parse(buffer, nullptr, false));
            const auto& line = seen.back();
            if (line.is_object() && line.value("event", "") == event && line.value("mac", "") == mac &&
                line.value("mark", "") == mark) {
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(waitFor("appeared", "00 0E C6 00 00 0A"));
    ASSERT_TRUE(waitFor("expected", "00 0E C6 00 00 0B", "missing"));
    auto b = std::make_unique<SimulatedTerminal>("tb", Texts{"--terminal", TerminalB});
    ASSERT_TRUE(waitFor("appeared", "00 0E C6 00 00 0B"));
    ASSERT_TRUE(waitFor("expected", "00 0E C6 00 00 0B", "ok"));
    // The right side is evaluated first, so the new simulator listens before the old one is
    // destroyed. The watch then sees the same MAC with a new address, a change, and not a terminal
    // that went and came back.
    a = std::make_unique<SimulatedTerminal>(
        "ta", Texts{"--terminal", "00:0E:C6:00:00:0A,10.51.1.11,255.255.255.0,10.51.1.254,Caf\xE9,sw-a,5051,7,80"});
    ASSERT_TRUE(waitFor("changed", "00 0E C6 00 00 0A"));
    EXPECT_EQ(seen.back()["changes"]["ip"], (std::vector<std::string>{"10.51.1.10", "10.51.1.11"}));
    ASSERT_TRUE(waitFor("expected", "00 0E C6 00 00 0A", "different"));
    EXPECT_EQ(seen.back()["settings"], std::vector<std::string>{"ip"});
    b.reset();
    ASSERT_TRUE(waitFor("expected", "00 0E C6 00 00 0B", "missing")); // at once, before it is gone
    ASSERT_TRUE(waitFor("gone", "00 0E C6 00 00 0B"));
    kill(watcher, SIGTERM);
    ASSERT_TRUE(waitFor("summary", ""));
    // A and B appeared, A changed its address, and B went, which leaves A alone on the list.
    // Against the site file B is missing and A is different.
    EXPECT_EQ(seen.back()["appeared"], 2);
    EXPECT_EQ(seen.back()["changed"], 1);
    EXPECT_EQ(seen.back()["gone"], 1);
    EXPECT_EQ(seen.back()["listed"], 1);
    EXPECT_EQ(seen.back()["missing"], 1);
    EXPECT_EQ(seen.back()["different"], 1);
    const int status = pclose(pipe);
    // pclose waits for the watch and returns its status. WIFEXITED shows that SIGTERM led to an
    // orderly end with a summary, not to a process killed by the signal.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1); // the site is not as expected
}

// A watch left at a site whose file is missing says why, and exits with 2 (which its service
// does not restart), before it searches or serves anything.
TEST_F(CliTest, ASiteFileThatCannotBeReadIsSaidWithTheSystemsReason) {
    // --count 1 would end the watch after one round if it did start, so a mistake here cannot hang
    // the test.
    const Outcome missing = ombrix({"watch", "--count", "1", "--expect", "/nonexistent/ombrix/site.csv"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("cannot read /nonexistent/ombrix/site.csv: No such file or directory"),
              std::string::npos)
        << missing.err;
    EXPECT_EQ(missing.out, "");
}

} // namespace
} // namespace ombrix::testing
