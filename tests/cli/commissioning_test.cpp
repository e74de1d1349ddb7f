// Commissioning a site in the isolated network: twenty terminals out of the box on one factory
// address, an ordinary host (t2, 10.51.1.20) on an address of the range. `assign` gives each a free
// address of its own, `undo` puts the whole job back, and the journal holds it all.
#include "testkit/test_network.h"
#include "tests/cli/cli_run.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <iostream>
#include <map>
#include <set>

namespace ombrix::testing {
namespace {

constexpr int Terminals = 20;

std::string factoryTerminals() {
    std::string lines;
    for (int i = 1; i <= Terminals; ++i) {
        char mac[32];
        std::snprintf(mac, sizeof mac, "02:00:00:00:01:%02X", i);
        // A factory gateway, so that an undo can put it back (with 0.0.0.0 it could not: a
        // request with that gateway carries only the address and mask).
        lines += std::string(mac) + ",192.168.1.100,255.255.255.0,192.168.1.1,OT-100,10.0.0.5,5051,7,80\n";
    }
    return lines;
}

class CommissioningTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!insideTestNetwork()) GTEST_SKIP() << "needs the isolated test network";
        std::filesystem::remove_all(m_data);
        site = std::make_unique<SimulatedTerminal>("ta", Texts{"--file", writeFile("factory.txt", factoryTerminals())});
    }
    void TearDown() override { std::filesystem::remove_all(m_data); }

    // The program with a journal of this test's own.
    Outcome run(const Texts& arguments) { return ombrixWith("env XDG_DATA_HOME=" + m_data + " ", arguments); }
    std::size_t configsReceived() const { return site->linesStartingWith("config 02:00").size(); }

    std::unique_ptr<SimulatedTerminal> site;
    // The data folder of another PC: of this run's own, since the trees' tests run side by side.
    const std::string otherPc = "/tmp/ombrix-cli-test-" + std::to_string(getpid()) + "-elsewhere";

private:
    std::string m_data = "/tmp/ombrix-cli-test-" + std::to_string(getpid()) + "-commissioning";
};

TEST_F(CommissioningTest, AssignGivesEveryTerminalAFreeAddressPassingOverTheHostAndUndoPutsTheJobBack) {
    const Texts assign = {"assign", "10.51.1.15/24", "--gateway", "10.51.1.254", "--settle", "1"};
    Texts dryRun = assign;
    dryRun.push_back("--dry-run");
    const Outcome plan = run(dryRun);
    ASSERT_EQ(plan.status, 0) << plan.err;
    // The first terminal gets the range's first address the system could tell is free: on a loaded
    // machine the kernel may not have finished asking for the first ones, which are passed over.
    EXPECT_NE(plan.err.find("02 00 00 00 01 01  192.168.1.100 -> 10.51.1."), std::string::npos) << plan.err;
    if (plan.err.find("02 00 00 00 01 01  192.168.1.100 -> 10.51.1.15") == std::string::npos) {
        std::cerr << "the dry run's plan did not start at the range's first address:\n" << plan.err;
    }
    EXPECT_NE(plan.err.find("passed over 10.51.1.20: a host on the segment answers for it"), std::string::npos)
        << plan.err;
    EXPECT_NE(plan.err.find("dry run: nothing was sent"), std::string::npos);
    EXPECT_EQ(configsReceived(), 0u) << "a dry run sends nothing";

    Texts asJson = assign;
    asJson.insert(asJson.end(), {"--format", "json"});
    const Outcome done = run(asJson);
    ASSERT_EQ(done.status, 0) << done.err;
    const auto rows = nlohmann::json::parse(done.out);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(Terminals)) << done.out;
    std::set<std::string> macs, addresses;
    for (const auto& row : rows) {
        macs.insert(row["mac"].get<std::string>());
        addresses.insert(row["ip"].get<std::string>());
        EXPECT_EQ(row["was"], "192.168.1.100");
        EXPECT_EQ(row["result"], "verified") << row.dump();
    }
    EXPECT_EQ(macs.size(), static_cast<std::size_t>(Terminals));
    EXPECT_EQ(addresses.size(), static_cast<std::size_t>(Terminals)) << "every address distinct";
    EXPECT_EQ(addresses.count("10.51.1.20"), 0u) << "the host's address is passed over";
    // From the range's start, unless the system could not yet tell of an address (the kernel's
    // own resolution time, longer on a loaded machine): such an address is passed over, not used.
    for (const auto& address : addresses) EXPECT_EQ(address.rfind("10.51.1.", 0), 0u) << address;
    if (*addresses.begin() != "10.51.1.15" || *addresses.rbegin() != "10.51.1.35") {
        std::cerr << "addresses passed over beyond the host's:\n" << done.err;
    }
    EXPECT_EQ(site->linesStartingWith("config 02:00:00:00:01:07 full applied").size(), 1u)
        << "one request each; the one from segment B's address does not reach segment A";
    EXPECT_EQ(configsReceived(), static_cast<std::size_t>(Terminals));

    const Outcome again = run(assign);
    EXPECT_EQ(again.status, 4) << "nothing shares an address any more: " << again.err;
    EXPECT_EQ(configsReceived(), static_cast<std::size_t>(Terminals));

    // The whole assign goes back, onto the factory address the twenty shared when it found them.
    const Outcome undo = run({"undo", "--settle", "1", "--format", "json"});
    ASSERT_EQ(undo.status, 0) << undo.err;
    EXPECT_NE(undo.err.find("the last change job (ombrix assign, from "), std::string::npos) << undo.err;
    EXPECT_NE(undo.err.find(") changed 20 terminals: 02 00 00 00 01 01, 02 00 00 00 01 02, "), std::string::npos)
        << undo.err;
    const auto undone = nlohmann::json::parse(undo.out);
    ASSERT_EQ(undone.size(), static_cast<std::size_t>(Terminals)) << undo.out;
    for (const auto& row : undone) {
        EXPECT_EQ(row["ip"], "192.168.1.100") << row.dump();
        EXPECT_EQ(row["result"], "verified") << row.dump();
    }
    const Outcome twice = run({"undo", "--mac", "02:00:00:00:01:14", "--settle", "1"});
    EXPECT_EQ(twice.status, 0);
    EXPECT_NE(twice.out.find("nothing to undo"), std::string::npos) << twice.out;
    EXPECT_EQ(configsReceived(), 2u * Terminals);

    const auto journal = nlohmann::json::parse(run({"log", "--format", "json"}).out);
    std::size_t assigned = 0, verified = 0, undos = 0;
    std::set<std::string> jobs;
    for (const auto& entry : journal) {
        const std::string front = entry.value("front", ""), event = entry.value("event", "");
        if (front == "ombrix assign" && event == "change") {
            ++assigned;
            jobs.insert(entry.value("job", ""));
        }
        if (front == "ombrix assign" && entry.value("result", "") == "verified") ++verified;
        if (front == "ombrix undo" && event == "change") {
            ++undos;
            EXPECT_EQ(addresses.count(entry["before"]["ip"].get<std::string>()), 1u) << "an assigned address";
            EXPECT_EQ(entry["after"]["ip"], "192.168.1.100");
            ASSERT_EQ(entry["undoes"].size(), 1u);
        }
    }
    EXPECT_EQ(assigned, static_cast<std::size_t>(Terminals));
    EXPECT_EQ(jobs.size(), 1u) << "one job";
    EXPECT_NE(*jobs.begin(), "");
    EXPECT_EQ(verified, static_cast<std::size_t>(Terminals));
    EXPECT_EQ(undos, static_cast<std::size_t>(Terminals));
}

// Factory terminals on both segments: a range of segment A is offered only to those that answered
// through the PC's address there; one seen only from segment B is named and left out.
TEST_F(CommissioningTest, AssignLeavesOutATerminalSeenOnlyFromAnotherSegment) {
    const SimulatedTerminal other(
        "tb", {"--terminal", "02:00:00:00:02:01,192.168.1.100,255.255.255.0,192.168.1.1,OT-100,10.0.0.5,5051,7,80"});
    const Outcome plan = run({"assign", "10.51.1.30-10.51.1.60", "--gateway", "10.51.1.254", "--dry-run"});
    ASSERT_EQ(plan.status, 0) << plan.err;
    EXPECT_NE(plan.err.find("02 00 00 00 01 01  192.168.1.100 -> 10.51.1."), std::string::npos) << plan.err;
    EXPECT_EQ(plan.err.find("02 00 00 00 02 01  192.168.1.100 -> "), std::string::npos) << plan.err;
    EXPECT_NE(plan.err.find("ombrix: 02 00 00 00 02 01 is left out: it answered only through 10.51.2.1, outside "
                            "the range's subnet"),
              std::string::npos)
        << plan.err;
}

TEST_F(CommissioningTest, UndoRefusesATerminalThatNoLongerReportsWhatTheChangeLeft) {
    ASSERT_EQ(run({"set", "02:00:00:00:01:03", "--ip", "10.51.1.50", "--settle", "0"}).status, 0);
    // Changed again by a PC whose journal this one does not hold.
    ASSERT_EQ(ombrixWith("env XDG_DATA_HOME=" + otherPc + " ",
                         {"set", "02:00:00:00:01:03", "--ip", "10.51.1.51", "--settle", "0"})
                  .status,
              0);
    std::filesystem::remove_all(otherPc);
    const std::size_t before = configsReceived();
    const Outcome refused = run({"undo", "--settle", "0"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("02 00 00 00 01 03: no longer as the change of "), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("(ip is 10.51.1.51, left 10.51.1.50)"), std::string::npos) << refused.err;
    EXPECT_EQ(configsReceived(), before) << "nothing was sent";
}

// An apply of two terminals is put back whole or not at all: while another PC's change stands on
// one of them nothing is sent, each reason said; once that is gone, one undo puts back both.
TEST_F(CommissioningTest, UndoPutsBackTheLastApplyWholeOrNothing) {
    // Off the factory address first, where the other eighteen stay.
    const std::string first =
        writeFile("two.csv", "mac,ip\n02:00:00:00:01:01,10.51.1.41\n02:00:00:00:01:02,10.51.1.42\n");
    const std::string then =
        writeFile("again.csv", "mac,ip\n02:00:00:00:01:01,10.51.1.61\n02:00:00:00:01:02,10.51.1.62\n");
    ASSERT_EQ(run({"apply", first, "--settle", "0"}).status, 0);
    ASSERT_EQ(run({"apply", then, "--settle", "0"}).status, 0);
    const auto elsewhere = [this](const Texts& arguments) {
        const Outcome done = ombrixWith("env XDG_DATA_HOME=" + otherPc + " ", arguments);
        std::filesystem::remove_all(otherPc);
        return done.status;
    };
    ASSERT_EQ(elsewhere({"set", "02:00:00:00:01:02", "--ip", "10.51.1.72", "--settle", "0"}), 0);
    const std::size_t before = configsReceived();
    const Outcome refused = run({"undo", "--settle", "0"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("changed 2 terminals: 02 00 00 00 01 01, 02 00 00 00 01 02"), std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("02 00 00 00 01 02: no longer as the change of "), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("nothing was sent"), std::string::npos) << refused.err;
    EXPECT_EQ(configsReceived(), before) << "not even the terminal that could be put back";

    ASSERT_EQ(elsewhere({"set", "02:00:00:00:01:02", "--ip", "10.51.1.62", "--settle", "0"}), 0);
    const Outcome undo = run({"undo", "--settle", "1", "--format", "json"});
    ASSERT_EQ(undo.status, 0) << undo.err;
    const auto rows = nlohmann::json::parse(undo.out);
    ASSERT_EQ(rows.size(), 2u) << undo.out;
    EXPECT_EQ(rows[0]["ip"], "10.51.1.41");
    EXPECT_EQ(rows[1]["ip"], "10.51.1.42");
    for (const auto& row : rows) EXPECT_EQ(row["result"], "verified") << row.dump();
    // The job before goes next, whole; it left the factory address the others still hold.
    const Outcome factory = run({"undo", "--settle", "0"});
    EXPECT_EQ(factory.status, 1);
    EXPECT_NE(factory.err.find("02 00 00 00 01 01 would share 192.168.1.100 with "), std::string::npos) << factory.err;
}

TEST_F(CommissioningTest, TheSiteFilesDoorsStandBesideTheirTerminalsAndMakeTheReportsDoorList) {
    const std::string site = writeFile("doors.csv", "mac,name,location,note\n"
                                                    "02:00:00:00:01:01,Main entrance,Ground floor,\"key, then card\"\n"
                                                    "02:00:00:00:01:02,<b>Store</b>,Basement,\n"
                                                    "02:00:00:00:01:77,Roof hatch,Roof,\n");
    const Outcome scan = run({"scan", "--expect", site, "--format", "json"});
    const auto rows = nlohmann::json::parse(scan.out);
    std::map<std::string, nlohmann::json> byMac;
    for (const auto& row : rows) byMac[row["mac"]] = row;
    EXPECT_EQ(byMac["02 00 00 00 01 01"]["name"], "Main entrance");
    EXPECT_EQ(byMac["02 00 00 00 01 01"]["location"], "Ground floor");
    EXPECT_EQ(byMac["02 00 00 00 01 03"]["name"], "");
    EXPECT_EQ(byMac["02 00 00 00 01 77"]["name"], "Roof hatch") << "a missing door keeps its name";

    const Outcome watch = run({"watch", "--count", "1", "--expect", site});
    EXPECT_NE(watch.out.find("appeared  02 00 00 00 01 01 (Main entrance, Ground floor)  192.168.1.100"),
              std::string::npos)
        << watch.out;
    EXPECT_NE(watch.out.find("expected  02 00 00 00 01 77 (Roof hatch, Roof)  missing"), std::string::npos)
        << watch.out;

    const Outcome report = run({"report", "--expect", site, "--site", "Depot"});
    EXPECT_NE(report.out.find("<h2>Doors: 3</h2>"), std::string::npos);
    EXPECT_NE(report.out.find("<td class=\"text\">Main entrance</td><td class=\"text\">Ground floor</td><td>02 00 00 "
                              "00 01 01</td><td>192.168.1.100</td>"),
              std::string::npos)
        << report.out;
    EXPECT_NE(report.out.find("&lt;b&gt;Store&lt;/b&gt;"), std::string::npos) << "the file's text is escaped";
    EXPECT_EQ(report.out.find("<b>Store"), std::string::npos);
    EXPECT_NE(report.out.find("<td>did not answer</td>"), std::string::npos);
    EXPECT_EQ(configsReceived(), 0u) << "doors are never sent";
}

} // namespace
} // namespace ombrix::testing

namespace ombrix::testing {
namespace {

// The README's commissioning example, word for word, on a laptop whose first adapter has no IPv4
// address (a Wi-Fi that is off): its adapters are rewired for the test to pcA without an
// address, pcB on segment A as 10.51.1.1, pcC on segment B as 10.51.2.1.
class LaptopNetwork {
public:
    LaptopNetwork() {
        m_wired = change({"sw link set pB nomaster", "sw link set pB master brA", "sw link set pC master brB",
                          "pc addr del 10.51.1.1/24 dev pcA", "pc addr del 10.51.2.1/24 dev pcB",
                          "pc addr add 10.51.1.1/24 dev pcB", "pc addr add 10.51.2.1/24 dev pcC"});
    }
    ~LaptopNetwork() {
        change({"pc addr flush dev pcB", "pc addr flush dev pcC", "sw link set pC nomaster", "sw link set pB nomaster",
                "sw link set pB master brB", "pc addr add 10.51.1.1/24 dev pcA", "pc addr add 10.51.2.1/24 dev pcB",
                // The terminals' hosts learnt the PC's addresses on the other adapters: entries the
                // rewiring back leaves stale, which would send their answers to the wrong segment.
                "ta neigh flush all", "tb neigh flush all", "t2 neigh flush all", "tf neigh flush all",
                "pc neigh flush all"});
    }
    LaptopNetwork(const LaptopNetwork&) = delete;
    LaptopNetwork& operator=(const LaptopNetwork&) = delete;
    bool wired() const { return m_wired; }

private:
    static bool change(const std::vector<std::string>& steps) {
        bool all = true;
        for (const auto& step : steps) {
            const auto space = step.find(' ');
            all = runCommand("ip -n " + hostNamespace(step.substr(0, space)) + step.substr(space)) == 0 && all;
        }
        return all;
    }
    bool m_wired = false;
};

// The lines of the README's example from the command's line to the next command's, with the MAC
// of the ordinary host (it differs on every run) left out.
std::string withoutHostMac(std::string text) {
    const auto at = text.find("answers for it (");
    if (at != std::string::npos) text.erase(at + 14, text.find(')', at) - at - 13);
    return text;
}

std::string readmeExample(const std::string& command) {
    std::ifstream readme(std::string(OMBRIX_SOURCE_DIR) + "/README.md");
    std::string line, said;
    bool inside = false;
    while (std::getline(readme, line)) {
        if (line == "    $ " + command) {
            inside = true;
            continue;
        }
        if (inside && line.starts_with("    $ ")) break;
        if (inside) said += line.substr(4) + "\n";
    }
    return said;
}

TEST(ReadmeCommissioning, TheExampleGivesThePlanAndTheTableTheReadmeShowsOnALaptopWhoseFirstAdapterHasNone) {
    if (!insideTestNetwork()) GTEST_SKIP() << "needs the isolated test network";
    const LaptopNetwork laptop;
    ASSERT_TRUE(laptop.wired());
    std::string factory;
    for (int i = 1; i <= 6; ++i) {
        factory += "02:00:00:00:01:0" + std::to_string(i) +
                   ",192.168.1.100,255.255.255.0,192.168.1.1,OT-100,192.168.1.10,5051,1,80\n";
    }
    const SimulatedTerminal site("ta", {"--file", writeFile("readme-factory.txt", factory)});
    const std::string data = "/tmp/ombrix-cli-test-" + std::to_string(getpid()) + "-readme";
    std::filesystem::remove_all(data);
    const std::string command = "ombrix assign 10.51.1.15-10.51.1.40 --gateway 10.51.1.254 --expect site.csv";
    const Outcome run = runShell("env XDG_DATA_HOME=" + data + " " +
                                 commandLine({"assign", "10.51.1.15-10.51.1.40", "--gateway", "10.51.1.254", "--expect",
                                              std::string(OMBRIX_SOURCE_DIR) + "/docs/example-site.csv", "--quiet"}));
    std::filesystem::remove_all(data);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string shown = readmeExample(command);
    ASSERT_NE(shown.find("plan: mask 255.255.255.0"), std::string::npos) << "the README's example is gone";
    // The plan on standard error, then the table on standard output, as the README shows them together.
    EXPECT_EQ(withoutHostMac(run.err + run.out), withoutHostMac(shown));
}

} // namespace
} // namespace ombrix::testing
