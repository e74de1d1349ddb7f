// A door's failed terminal replaced in the isolated network: the old one switched off, the new one
// on the factory address beside a working door (B). `replace` gives the new one the door's six
// settings, verifies them, journals the replacement, and the site file's one row follows the door,
// every other byte as it was; each doubt sends nothing and leaves the file alone.
#include "testkit/test_network.h"
#include "tests/cli/cli_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace ombrix::testing {
namespace {

// The fields run MAC, address, mask, gateway, model, software address, software port and terminal
// id. The model differs from the OT-100 in the site file of the first case, so a changed model
// column there can only come from this terminal.
const std::string NewTerminal = "02:00:00:00:01:01,192.168.1.100,255.255.255.0,192.168.1.1,OT-200,10.0.0.5,5051,7,80";
// These values agree with the "Back gate" row of each site file below, so that door counts as
// present and unchanged. The old terminal, 00:0E:C6:00:00:0A, is never simulated, which is what
// makes "Main entrance" missing.
const std::string DoorB = "00:0E:C6:00:00:0B,10.51.1.11,255.255.255.0,10.51.1.254,OT-100,10.51.1.5,5051,2,80";

// Binary mode keeps CRLF and the byte-order mark, so comparisons are exact. A file that can't be
// opened reads as empty.
std::string bytesOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Gives each test one simulator playing both terminals and a data folder of its own. The commands
// of a test share that folder, so `log` and `report` see what `replace` journaled, and nothing
// from an earlier test.
class ReplaceTest : public ::testing::Test {
protected:
    // Also called by hand between the cases of the first test, so it has to bring everything back
    // to the start: journal gone, new terminal on its factory address again.
    void SetUp() override {
        if (!insideTestNetwork()) GTEST_SKIP() << "needs the isolated test network";
        std::filesystem::remove_all(m_data);
        terminals = std::make_unique<SimulatedTerminal>("ta", Texts{"--terminal", NewTerminal, "--terminal", DoorB});
    }
    void TearDown() override { std::filesystem::remove_all(m_data); }

    // Passes the data folder through the environment of this one command, leaving the test
    // process's own environment alone.
    Outcome run(const Texts& arguments) { return ombrixWith("env XDG_DATA_HOME=" + m_data + " ", arguments); }
    const std::string& dataFolder() const { return m_data; }
    // Counts requests to either simulated terminal, so zero shows that neither the new one nor B
    // was sent settings.
    std::size_t configsReceived() const { return terminals->linesStartingWith("config ").size(); }

    std::unique_ptr<SimulatedTerminal> terminals;

private:
    // The process id keeps test processes running at the same time out of each other's folder. It
    // is set at construction, so TearDown has a valid path even when SetUp skipped.
    std::string m_data = "/tmp/ombrix-cli-test-" + std::to_string(getpid()) + "-replace";
};

// Each case runs the same request twice, first as a dry run and then for real, and then looks for
// the replacement in the journal and in the report.
TEST_F(ReplaceTest, TheDoorsSettingsGoToTheNewTerminalAndTheSiteFileFollowsTheDoor) {
    struct Case {
        const char* name;
        std::string file;
        std::string edited;
        Texts naming;
    };
    // The two files differ in separator, line ends, quoting, column order and MAC spelling, and
    // `edited` keeps each of these. The second has no model column, so only its MAC changes; the
    // semicolon inside its quoted name must not be taken for a separator.
    const std::vector<Case> cases = {
        {"a comma file named by door and new terminal",
         "mac,ip,mask,gateway,software_ip,software_port,terminal_id,name,model\n"
         "00 0E C6 00 00 0A,10.51.1.40,255.255.255.0,10.51.1.254,10.51.1.5,5051,1,Main entrance,OT-100\n"
         "00 0E C6 00 00 0B,10.51.1.11,255.255.255.0,10.51.1.254,10.51.1.5,5051,2,Back gate,OT-100\n",
         "mac,ip,mask,gateway,software_ip,software_port,terminal_id,name,model\n"
         "02 00 00 00 01 01,10.51.1.40,255.255.255.0,10.51.1.254,10.51.1.5,5051,1,Main entrance,OT-200\n"
         "00 0E C6 00 00 0B,10.51.1.11,255.255.255.0,10.51.1.254,10.51.1.5,5051,2,Back gate,OT-100\n",
         {"--door", "Main entrance", "--with", "02-00-00-00-01-01"}},
        {"a semicolon file with CRLF and a byte-order mark, the pair proposed and confirmed",
         "\xEF\xBB\xBFname;mac;ip;mask;gateway;software_ip;software_port;terminal_id\r\n"
         "\"Main; entrance\";\"00:0e:c6:00:00:0a\";10.51.1.40;255.255.255.0;10.51.1.254;10.51.1.5;5051;1\r\n"
         "Back gate;00:0e:c6:00:00:0b;10.51.1.11;255.255.255.0;10.51.1.254;10.51.1.5;5051;2\r\n",
         "\xEF\xBB\xBFname;mac;ip;mask;gateway;software_ip;software_port;terminal_id\r\n"
         "\"Main; entrance\";\"02:00:00:00:01:01\";10.51.1.40;255.255.255.0;10.51.1.254;10.51.1.5;5051;1\r\n"
         "Back gate;00:0e:c6:00:00:0b;10.51.1.11;255.255.255.0;10.51.1.254;10.51.1.5;5051;2\r\n",
         {"--yes"}},
    };
    for (const auto& c : cases) {
        // Without a fresh start the second case would find the new terminal already configured,
        // and the count of zero after its dry run would include the first case's request.
        SetUp();
        const std::string site = writeFile("site.csv", c.file);
        // A backup left by an earlier case or run must not be mistaken for the one this
        // replacement makes.
        std::filesystem::remove(site + ".bak");
        Texts arguments = {"replace", "--expect", site, "--settle", "1"};
        arguments.insert(arguments.end(), c.naming.begin(), c.naming.end());

        Texts dryRun = arguments;
        dryRun.push_back("--dry-run");
        const Outcome plan = run(dryRun);
        EXPECT_EQ(plan.status, 0) << c.name << ": " << plan.err;
        EXPECT_NE(plan.err.find("00 0E C6 00 00 0A replaced by 02 00 00 00 01 01"), std::string::npos) << plan.err;
        EXPECT_NE(plan.err.find("line 2 becomes: "), std::string::npos) << plan.err;
        EXPECT_EQ(configsReceived(), 0u) << c.name << ": a dry run sends nothing";
        EXPECT_EQ(bytesOf(site), c.file) << c.name;

        const Outcome done = run(arguments);
        ASSERT_EQ(done.status, 0) << c.name << ": " << done.err << done.out;
        // Exactly one, so a request sent twice fails here too.
        EXPECT_EQ(terminals->linesStartingWith("config 02:00:00:00:01:01 full applied").size(), 1u) << c.name;
        EXPECT_NE(done.out.find("verified"), std::string::npos) << done.out;
        EXPECT_EQ(bytesOf(site), c.edited) << c.name << ": only the door's row, in the file's own form";
        EXPECT_EQ(bytesOf(site + ".bak"), c.file) << c.name;

        // Has to come before TearDown, which deletes the journal along with the data folder.
        const Outcome log = run({"log"});
        EXPECT_NE(log.out.find("00 0E C6 00 00 0A replaced by 02 00 00 00 01 01"), std::string::npos) << log.out;
        // The handover page tells it as one change, and lists the door with its new terminal.
        const std::string page = writeFile("handover.html", "");
        const Outcome report = run({"report", "--expect", site, "--out", page});
        EXPECT_EQ(report.status, 0) << report.err;
        const std::string html = bytesOf(page);
        // The text starts at "entrance" so that it matches both "Main entrance" and "Main;
        // entrance".
        EXPECT_NE(html.find("entrance: 00 0E C6 00 00 0A replaced by 02 00 00 00 01 01 ("), std::string::npos) << html;
        // The framework calls this once more after the last case; removing a folder that is
        // already gone is no error.
        TearDown();
    }
}

// The cases share one simulator and one site file, which works because a refusal changes neither.
// The checks after the loop therefore cover all of them together.
TEST_F(ReplaceTest, EachDoubtSendsNothingAndLeavesTheSiteFileAlone) {
    const std::string file = "mac,ip,mask,gateway,software_ip,software_port,terminal_id,name\n"
                             "00 0E C6 00 00 0A,10.51.1.40,255.255.255.0,10.51.1.254,10.51.1.5,5051,1,Main entrance\n"
                             "00 0E C6 00 00 0B,10.51.1.11,255.255.255.0,10.51.1.254,10.51.1.5,5051,2,Back gate\n"
                             "00 0E C6 00 00 0C,10.51.1.20,255.255.255.0,10.51.1.254,10.51.1.5,5051,3,Annex\n"
                             "00 0E C6 00 00 0D,10.51.1.13,,,,,4,Side door\n";
    const std::string site = writeFile("doubts.csv", file);
    struct Case {
        Texts naming;
        const char* says;
    };
    // Only the new terminal and B answer as terminals, so "Back gate" is the door that still has a
    // working one. The "Side door" row leaves four settings empty, and the last case names no pair
    // at all.
    const std::vector<Case> cases = {
        {{"--door", "Mian entrance", "--with", "02:00:00:00:01:01"}, "did you mean \"Main entrance\"?"},
        {{"--door", "Back gate", "--with", "02:00:00:00:01:01"}, "still answers"},
        {{"--door", "Main entrance", "--with", "00:0E:C6:00:00:0B"}, "is the terminal of a door of the site file"},
        {{"--door", "Main entrance", "--with", "02:00:00:00:01:99"}, "02 00 00 00 01 99 did not answer"},
        {{"--door", "Side door", "--with", "02:00:00:00:01:01"},
         "gives no mask, gateway, software_ip and software_port"},
        // 10.51.1.20 is the address of an ordinary host on the segment (t2); 10.51.1.40 is free.
        {{"--door", "Annex", "--with", "02:00:00:00:01:01"}, "10.51.1.20, the door's address, is held now"},
        // Three doors missing: no pair is proposed.
        {{}, "missing: \"Main entrance\" (00 0E C6 00 00 0A, line 2)"},
    };
    for (const auto& c : cases) {
        Texts arguments = {"replace", "--expect", site, "--settle", "1"};
        arguments.insert(arguments.end(), c.naming.begin(), c.naming.end());
        const Outcome refused = run(arguments);
        // The status is 4 for the one case whose expected text contains "did not answer", the
        // absent 02:00:00:00:01:99, and 1 for the others.
        EXPECT_EQ(refused.status, std::string(c.says).find("did not answer") == std::string::npos ? 1 : 4)
            << c.says << ": " << refused.err;
        EXPECT_NE(refused.err.find(c.says), std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find("the replacement was refused; nothing was sent"), std::string::npos) << refused.err;
    }
    EXPECT_EQ(configsReceived(), 0u);
    EXPECT_EQ(bytesOf(site), file);
    EXPECT_FALSE(std::filesystem::exists(site + ".bak"));
}

// Ctrl+C once the request has reached the new terminal, in the settle time before the check: the
// report of what was sent gets out, the journal holds the replacement, the site file is as it was.
TEST_F(ReplaceTest, AnInterruptionAfterTheRequestLeavesTheSiteFileAsItWas) {
    const std::string file = "mac,ip,mask,gateway,software_ip,software_port,terminal_id,name\n"
                             "00 0E C6 00 00 0A,10.51.1.40,255.255.255.0,10.51.1.254,10.51.1.5,5051,1,Main entrance\n"
                             "00 0E C6 00 00 0B,10.51.1.11,255.255.255.0,10.51.1.254,10.51.1.5,5051,2,Back gate\n";
    const std::string site = writeFile("interrupted.csv", file);
    std::filesystem::remove(site + ".bak");
    // The settle time of 60 seconds holds the command between sending and checking, long enough
    // for the interruption to land there.
    BackgroundRun replacing("env XDG_DATA_HOME=" + dataFolder() + " " +
                            commandLine({"replace", "--expect", site, "--door", "Main entrance", "--with",
                                         "02:00:00:00:01:01", "--settle", "60"}));
    // The result is only asserted after the interruption, so that a failure can show what the
    // command had written to its error output.
    const bool reached = terminals->waitForLines("config 02:00:00:00:01:01", 1, std::chrono::seconds(30));
    const Outcome interrupted = replacing.interrupt();
    ASSERT_TRUE(reached) << interrupted.err;
    // 130 is the shell convention for a process ended by Ctrl+C: 128 plus signal number 2.
    EXPECT_EQ(interrupted.status, 130) << interrupted.err;
    EXPECT_NE(interrupted.out.find("02 00 00 00 01 01"), std::string::npos) << interrupted.out;
    EXPECT_NE(interrupted.err.find("left as it was"), std::string::npos) << interrupted.err;
    EXPECT_EQ(bytesOf(site), file);
    EXPECT_FALSE(std::filesystem::exists(site + ".bak"));
    const Outcome log = run({"log", "--format", "csv"});
    EXPECT_NE(log.out.find("Main entrance: 00 0E C6 00 00 0A replaced by 02 00 00 00 01 01"), std::string::npos)
        << log.out;
}

// A watch running on the site while the door's terminal is replaced: from the search after the
// file changed it follows the door under its name with the new MAC, and ends well (nothing missing).
TEST_F(ReplaceTest, ARunningWatchFollowsTheDoorToItsNewTerminal) {
    const std::string file = "mac,ip,mask,gateway,software_ip,software_port,terminal_id,name\n"
                             "00 0E C6 00 00 0A,10.51.1.40,255.255.255.0,10.51.1.254,10.51.1.5,5051,1,Main entrance\n"
                             "00 0E C6 00 00 0B,10.51.1.11,255.255.255.0,10.51.1.254,10.51.1.5,5051,2,Back gate\n";
    const std::string site = writeFile("watched.csv", file);
    std::filesystem::remove(site + ".bak");
    // Emptied before the watch starts, so the polling below can't match lines of an earlier run.
    const std::string lines = writeFile("watch.out", "");
    BackgroundRun watching("env XDG_DATA_HOME=" + dataFolder() + " " +
                           commandLine({"watch", "--expect", site, "--interval", "1"}) + " >" + lines);
    // Rereads the whole output every 50 ms, up to 600 times, so it gives up after roughly 30
    // seconds. A line written before the call counts as well.
    const auto linesSay = [&](const std::string& what) {
        for (int i = 0; i < 600; ++i) {
            if (bytesOf(lines).find(what) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    };
    // The replacement must wait for this: it shows that the watch has read the old file and
    // searched with it, so what follows is a change seen while running.
    const bool missingSeen = linesSay("expected  00 0E C6 00 00 0A (Main entrance)  missing");
    const Outcome replaced =
        run({"replace", "--expect", site, "--door", "Main entrance", "--with", "02:00:00:00:01:01", "--settle", "1"});
    const bool followed = linesSay("expected  02 00 00 00 01 01 (Main entrance)  ok");
    // The watch has no count and runs until interrupted. The checks come afterwards, when its
    // error output is available for their messages.
    const Outcome watched = watching.interrupt();
    EXPECT_TRUE(missingSeen) << bytesOf(lines);
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_TRUE(followed) << bytesOf(lines) << watched.err;
    EXPECT_NE(watched.err.find("watched.csv changed; the watch follows its 2 doors now"), std::string::npos)
        << watched.err;
    // Unlike the interrupted `replace`, which ends with 130, an interrupted watch reports the
    // state of the doors at its end.
    EXPECT_EQ(watched.status, 0) << "nothing missing or different at the end\n" << bytesOf(lines) << watched.err;
}

} // namespace
} // namespace ombrix::testing
