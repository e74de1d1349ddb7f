// A site file open in the window: the doors beside the grid's rows, their marks, and the doors that
// did not answer, as every window shows them.
#include "presenter/list_export.h"
#include "presenter/remembered_site.h"
#include "presenter/site_overlay.h"
#include "protocol/mac_address.h"
#include "testkit/answers.h"
#include "text/shown_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace ombrix::presenter {
namespace {

using session::SiteMark;

protocol::DeviceRecord terminal(std::uint8_t last, protocol::Ipv4 ip) { return testing::deviceRecord(last, ip); }

// The grid after a search, and the terminals it lists.
struct Searched {
    discovery::DeviceTable table;
    session::Inventory listed;
    explicit Searched(const std::vector<protocol::DeviceRecord>& records) {
        table.writeHeaders();
        for (const auto& record : records) table.appendDevice(record, {"10.51.1.1", record.ipAddress});
        listed = session::makeInventory(table.devices(), nullptr, {}, 0, std::nullopt);
    }
};

class SiteOverlayTest : public ::testing::Test {
protected:
    // A folder whose name is not ASCII, as a site's folder often is.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        (std::filesystem::path(u8"ombrix-site-\u00fcberblick-") += std::to_string(std::random_device{}()));
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path siteFile(const std::string& text) {
        const auto path = folder / u8"T\u00fcren.csv";
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};

TEST_F(SiteOverlayTest, EachRowShowsItsDoorAndMarkAndTheMissingDoorsAreListedApart) {
    SiteOverlay site;
    ASSERT_EQ(site.open(siteFile("mac,ip,name,location,note\n"
                                 "00 0E C6 00 00 01,10.51.1.11,Front door,Hall,\n"
                                 "00 0E C6 00 00 02,10.51.1.12,Back gate,Yard,key at the desk\n"
                                 "00 0E C6 00 00 03,10.51.1.13,Garage,,\n")),
              std::vector<std::string>{});
    const Searched search({terminal(2, {10, 51, 1, 77}), terminal(9, {10, 51, 1, 90}), terminal(1, {10, 51, 1, 11})});
    site.searched(search.listed, search.table);

    const struct {
        int row;
        SiteMark mark;
        std::string tooltip;
    } rows[] = {
        {1, SiteMark::Different,
         "Back gate\nYard\nkey at the desk\ndifferent: ip\nip: planned 10.51.1.12, found 10.51.1.77"},
        {2, SiteMark::New, "new"},
        {3, SiteMark::Ok, "Front door\nHall\nok"},
    };
    for (const auto& expected : rows) {
        const auto shown = site.row(expected.row);
        ASSERT_TRUE(shown) << "row " << expected.row;
        EXPECT_EQ(shown->mark, expected.mark) << "row " << expected.row;
        EXPECT_EQ(shown->tooltip, expected.tooltip) << "row " << expected.row;
    }
    EXPECT_FALSE(site.row(4)) << "the empty trailing row";

    // The Site window: the file's order, the missing door without a row, then the new terminal.
    std::vector<std::tuple<std::string, SiteMark, int>> lines;
    for (const auto& line : site.lines()) lines.emplace_back(line.door.name, line.mark, line.row);
    EXPECT_EQ(lines, (std::vector<std::tuple<std::string, SiteMark, int>>{{"Front door", SiteMark::Ok, 3},
                                                                          {"Back gate", SiteMark::Different, 1},
                                                                          {"Garage", SiteMark::Missing, 0},
                                                                          {"", SiteMark::New, 2}}));
    EXPECT_TRUE(site.differs());
}

TEST_F(SiteOverlayTest, AFileThatCannotBeUsedSaysWhyAndLeavesTheOpenSiteAsItWas) {
    SiteOverlay site;
    EXPECT_FALSE(site.row(1)) << "no site open: the grid shows nothing more";
    const auto missing = site.open(folder / "none.csv");
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_NE(missing[0].find("none.csv"), std::string::npos) << missing[0];
    EXPECT_FALSE(site.isOpen());

    ASSERT_TRUE(site.open(siteFile("mac,name\n00 0E C6 00 00 01,Front door\n")).empty());
    const auto malformed = site.open(siteFile("mac,ip\nnot a mac,10.51.1.1\n"));
    ASSERT_FALSE(malformed.empty());
    EXPECT_NE(malformed[0].find("T\xC3\xBCren.csv: line 2"), std::string::npos) << malformed[0];
    const Searched search({terminal(1, {10, 51, 1, 11})});
    site.searched(search.listed, search.table);
    ASSERT_TRUE(site.row(1));
    EXPECT_EQ(site.row(1)->tooltip, "Front door\nok") << "the site opened before stays";
}

TEST_F(SiteOverlayTest, ADoorsTextsStayOneLineEachWhateverTheFileHolds) {
    SiteOverlay site;
    ASSERT_TRUE(site.open(siteFile("mac,name,note\n00 0E C6 00 00 01,\"Front\ndoor\",\x1B[2J\n")).empty());
    const Searched search({terminal(1, {10, 51, 1, 11})});
    site.searched(search.listed, search.table);
    ASSERT_TRUE(site.row(1));
    EXPECT_EQ(site.row(1)->tooltip, "Front\\x0Adoor\n\\x1B[2J\nok");
}

// The last site file opened is kept per user, its path whole whatever its letters; what is kept
// there and is no path this program wrote is no site file.
TEST_F(SiteOverlayTest, TheLastSiteFileIsKeptAndReadBackWhole) {
    const auto data = folder / "data";
    EXPECT_FALSE(rememberedSiteFile(data)) << "nothing kept yet";
    const auto site = folder / u8"Geb\u00e4ude \u00d6st" / u8"T\u00fcren;1.csv";
    std::string why;
    ASSERT_TRUE(rememberSiteFile(data, site, why)) << why;
    EXPECT_EQ(rememberedSiteFile(data), site);

    for (const std::string& kept : {std::string("no newline"), std::string("a\nb\n"), std::string("\xFF\xFE\n"),
                                    std::string("\n"), std::string(5000, 'a') + "\n"}) {
        std::ofstream(data / "site-file", std::ios::binary) << kept;
        EXPECT_FALSE(rememberedSiteFile(data)) << kept.substr(0, 20);
    }
    EXPECT_FALSE(rememberSiteFile(data, folder / "a\nb.csv", why)) << "a path of two lines is not kept";
}

// "Handover report..." saves the page whole where the user chose, whatever its letters; a place
// that cannot be written is said in the program's words, naming the path.
TEST_F(SiteOverlayTest, TheHandoverPageIsSavedWholeOrSaysWhyNot) {
    const auto page = folder / u8"Report 1#\u00fc%.html";
    pages::Handover handover;
    handover.site = "North <wing>";
    EXPECT_EQ(saveHandoverPage(page, handover), std::nullopt);
    std::ifstream saved(page, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("North &lt;wing&gt;"), std::string::npos);
    EXPECT_NE(text.find("</html>"), std::string::npos) << "whole";

    const auto nowhere = folder / "no such folder" / "r.html";
    const auto failure = saveHandoverPage(nowhere, handover);
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->find(text::pathText(nowhere)), std::string::npos) << *failure;
}

} // namespace
} // namespace ombrix::presenter
