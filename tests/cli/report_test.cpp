// `ombrix report` in the isolated network, and its page as Debian's Chromium shows and prints it:
// the site, the fresh search with its warnings, the day's changes, terminal texts as text, nothing
// loaded from outside, A4 in landscape.
#include "testkit/test_network.h"
#include "tests/cli/cli_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace ombrix::testing {
namespace {

namespace fs = std::filesystem;

const char* const Hostile = "00:0E:C6:00:00:0A,10.51.1.10,255.255.255.0,10.51.1.254,<i>x</i>&\"',sw-a,5051,7,80";
const char* const SharedB = "00:0E:C6:00:00:0B,10.51.2.10,255.255.255.0,10.51.2.254,OT-B,sw-b,6000,8,80";
const char* const SharedC = "00:0E:C6:00:00:0C,10.51.2.10,255.255.255.0,10.51.2.254,OT-C,sw-c,6000,9,80";
const char* const Foreign = "00:0E:C6:00:00:0F,172.30.9.10,255.255.255.0,172.30.9.1,OT-F,sw-f,5051,15,80";

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class ReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!insideTestNetwork()) GTEST_SKIP() << "needs the isolated test network";
        folder = "/tmp/ombrix-report-test-" + std::to_string(getpid());
        fs::remove_all(folder);
        fs::create_directories(folder);
        inData = "env XDG_DATA_HOME=" + folder + "/data ";
    }
    void TearDown() override {
        if (!folder.empty()) fs::remove_all(folder);
    }

    // Debian's Chromium, headless, in a profile of its own under the test's folder; it fetches
    // nothing of its own (no background networking, updates, sync or QUIC).
    Outcome chromium(const Texts& arguments) {
        if (std::system("command -v chromium >/dev/null 2>&1") != 0) return {127, "", "chromium is not installed"};
        Texts all = {"timeout",
                     "120",
                     "chromium",
                     "--headless",
                     "--no-sandbox",
                     "--disable-gpu",
                     "--disable-quic",
                     "--no-first-run",
                     "--disable-background-networking",
                     "--disable-component-update",
                     "--disable-sync",
                     "--user-data-dir=" + folder + "/profile"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::string command;
        for (const auto& word : all) command += quoted(word) + " ";
        return runShell(command);
    }
    bool chromiumMissing(const Outcome& run) {
        if (run.status != 127) return false;
        // CI installs it (scripts/install-deps): there, a missing browser is a failure.
        const char* ci = std::getenv("CI");
        EXPECT_FALSE(ci && std::string(ci) == "true") << run.err;
        return true;
    }

    std::string folder;
    std::string inData;
};

TEST_F(ReportTest, APageWithTheSiteItsWarningsAndTheDaysChangesThatABrowserShowsAsTextAndPrintsOnA4) {
    SimulatedTerminal a("ta", {"--terminal", Hostile});
    SimulatedTerminal b("tb", {"--terminal", SharedB, "--terminal", SharedC});
    SimulatedTerminal f("tf", {"--terminal", Foreign});
    ASSERT_EQ(ombrixWith(inData, {"set", "00:0E:C6:00:00:0A", "--terminal-id", "42", "--settle", "0"}).status, 0);

    const std::string page = folder + "/handover.html";
    const Outcome report = ombrixWith(inData, {"report", "--site", "Dock <3> & \"Gate\"", "--out", page});
    ASSERT_EQ(report.status, 0) << report.err;
    EXPECT_EQ(report.out, "");
    for (const auto& entry : fs::directory_iterator(folder)) {
        EXPECT_NE(entry.path().extension(), ".part") << entry.path(); // nothing left beside it
    }
    const std::string html = readAll(page);
    // Self-contained: nothing that could load or run anything.
    for (const char* outside : {"<script", "<link", "<img", "<iframe", "src=", "href=", "url(", "@import"}) {
        EXPECT_EQ(html.find(outside), std::string::npos) << outside;
    }

    const Outcome dom = chromium({"--dump-dom", "file://" + page});
    if (chromiumMissing(dom)) GTEST_SKIP() << "chromium is not installed";
    ASSERT_EQ(dom.status, 0) << dom.err;
    // The browser made elements only of the page's own markup: the terminal's and the site's
    // angle brackets stayed text.
    EXPECT_NE(dom.out.find("Handover report: Dock &lt;3&gt; &amp; \"Gate\""), std::string::npos) << dom.out;
    EXPECT_NE(dom.out.find("&lt;i&gt;x&lt;/i&gt;&amp;\"'"), std::string::npos) << dom.out;
    EXPECT_EQ(dom.out.find("<i>"), std::string::npos);
    EXPECT_EQ(count(dom.out, "<tr class=\"warned\">"), 3u) << dom.out; // B and C share, F is foreign
    EXPECT_NE(dom.out.find("IP address 10.51.2.10 is also used by 00 0E C6 00 00 0C"), std::string::npos);
    EXPECT_NE(dom.out.find("172.30.9.10"), std::string::npos);
    EXPECT_NE(dom.out.find("Terminals found: 4"), std::string::npos);
    EXPECT_NE(dom.out.find("terminal_id 7 -&gt; 42"), std::string::npos) << dom.out;
    EXPECT_NE(dom.out.find("Changes since "), std::string::npos);

    const std::string pdf = folder + "/handover.pdf";
    const Outcome printed = chromium({"--no-pdf-header-footer", "--print-to-pdf=" + pdf, "file://" + page});
    ASSERT_EQ(printed.status, 0) << printed.err;
    const std::string pages = readAll(pdf);
    const std::regex mediaBox(R"(/MediaBox \[0 0 ([0-9.]+) ([0-9.]+)\])");
    std::size_t sheets = 0;
    for (std::sregex_iterator it(pages.begin(), pages.end(), mediaBox), end; it != end; ++it, ++sheets) {
        EXPECT_NEAR(std::stod((*it)[1]), 842.0, 2.0); // A4 across: 297 mm
        EXPECT_NEAR(std::stod((*it)[2]), 595.0, 2.0); // and down: 210 mm
    }
    EXPECT_EQ(sheets, 1u);
}

TEST_F(ReportTest, CsvFilesTheScanCanExpectAndAPlaceThatCannotBeWrittenIsSaidBeforeSearching) {
    SimulatedTerminal a("ta", {"--terminal", Hostile});
    const std::string terminals = folder + "/site.csv";
    const Outcome csv = ombrixWith(inData, {"report", "--format", "CSV", "--out", terminals});
    ASSERT_EQ(csv.status, 0) << csv.err;
    const Texts rows = lines(readAll(terminals));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], "mac,model,ip,mask,gateway,terminal_id,software_ip,software_port,web_port,seen_from,warnings");
    EXPECT_EQ(lines(readAll(folder + "/site-changes.csv")).at(0),
              "time,front,event,mac,model,change,result,sent_from,warnings");
    // The terminals' file is the site's list of expected terminals for the next visit.
    EXPECT_EQ(ombrixWith(inData, {"scan", "--expect", terminals}).status, 0);

    const std::size_t searches = a.linesStartingWith("search").size();
    const Outcome nowhere = ombrixWith(inData, {"report", "--out", "/proc/ombrix/report.html"});
    EXPECT_EQ(nowhere.status, 1);
    EXPECT_NE(nowhere.err.find("cannot write beside /proc/ombrix/report.html; nothing was searched"), std::string::npos)
        << nowhere.err;
    EXPECT_EQ(a.linesStartingWith("search").size(), searches);

    const Outcome noFile = ombrixWith(inData, {"report", "--format", "csv"});
    EXPECT_EQ(noFile.status, 2);
    EXPECT_NE(noFile.err.find("--format csv writes two files"), std::string::npos) << noFile.err;
}

} // namespace
} // namespace ombrix::testing
