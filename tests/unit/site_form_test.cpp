// The site file, the Site window and the handover report in the form's logic, once for every
// window: what the grid's menu asks of the system's dialogs, what it draws and what it writes.
#include "presenter/search_form.h"
#include "testkit/answers.h"
#include "testkit/doubles.h"
#include "testkit/recording_controls.h"
#include "text/shown_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace ombrix::presenter {
namespace {

using namespace ombrix::testing;
using design::GridCommand;
using Texts = std::vector<std::string>;

// The form after its first search, which found A1 at 10.0.0.10 (row 1) and B2 at 10.0.0.20
// (row 2), with a data folder of its own whose name is not ASCII.
class SiteFormTest : public ::testing::Test {
protected:
    SiteFormTest() {
        adapters.adapters = {adapter({{"10.0.0.1", "255.255.255.0"}}, "10.0.0.254")};
        endpoint.answers = {searchAnswer(0xA1, {10, 0, 0, 10}), searchAnswer(0xB2, {10, 0, 0, 20})};
        controls.checked["RadioButton1"] = true;
        std::filesystem::create_directories(folder);
    }
    ~SiteFormTest() override { std::filesystem::remove_all(folder); }

    std::unique_ptr<SearchForm> startForm() {
        auto form = std::make_unique<SearchForm>(
            session::SessionServices{{adapters, pause, opener}, &endpoint}, controls, boxes,
            [](std::function<void()>) {}, UserFiles{folder, "desk-pc", &reportOpener});
        form->start();
        return form;
    }
    std::filesystem::path file(const std::filesystem::path& name, const std::string& text) {
        const auto path = folder / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // The file's bytes, the file closed again (Windows replaces no open file).
    static std::string contents(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> fixedTexts() const {
        std::vector<std::string> texts;
        for (const auto& look : controls.rowLooks) texts.push_back(look ? look->fixedText : "");
        return texts;
    }

    std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        (std::filesystem::path(u8"ombrix-form-\u00e9tage-") += std::to_string(std::random_device{}()));
    RecordingEndpoint endpoint;
    FixedAdapterListing adapters;
    RecordingPause pause;
    RecordingUrlOpener opener;
    RecordingDocumentOpener reportOpener;
    RecordingBoxes boxes;
    RecordingControls controls;
};

const std::string Site = "mac,ip,name,location,note\n"
                         "00 0E C6 00 00 A1,10.0.0.10,Front door,Hall,\n"
                         "00 0E C6 00 00 C3,10.0.0.30,Back gate,Yard,key at the desk\n";

TEST_F(SiteFormTest, ASiteFileMarksTheRowsListsTheMissingDoorAndIsProposedTheNextTime) {
    auto form = startForm();
    EXPECT_FALSE(form->gridCommandUsable(GridCommand::ShowSite));
    EXPECT_TRUE(controls.rowLooks.empty()) << "no site: the grid as designed";

    controls.openPath = file(u8"T\u00fcren.csv", Site);
    form->gridCommandChosen(GridCommand::OpenSiteFile);
    EXPECT_EQ(controls.callsStartingWith("open dialog"), Texts{"open dialog Open site file"});
    EXPECT_FALSE(controls.openProposed);
    EXPECT_EQ(fixedTexts(), (Texts{"=1", "+2"}));
    ASSERT_TRUE(controls.rowLooks[0]);
    EXPECT_EQ(controls.rowLooks[0]->tooltip, "Front door\nHall\nok");
    EXPECT_EQ(controls.rowLooks[1]->tooltip, "new");
    EXPECT_NE(controls.rowLooks[0]->fill.blue, controls.rowLooks[1]->fill.blue) << "the marks' colours differ";
    EXPECT_TRUE(controls.siteWindowShown);
    std::vector<std::pair<std::string, int>> lines;
    for (const auto& line : controls.doorLines) lines.emplace_back(line.text, line.row);
    EXPECT_EQ(lines, (std::vector<std::pair<std::string, int>>{
                         {"= Front door, Hall - 00 0E C6 00 00 A1 - ok", 1},
                         {"- Back gate, Yard - 00 0E C6 00 00 C3 - missing", 0},
                         {"+ 00 0E C6 00 00 B2 - new", 2},
                     }));
    EXPECT_TRUE(form->gridCommandUsable(GridCommand::ShowSite));

    // Choosing a door that answered makes its row current and picks it, as a click on the row does:
    // the editor holds the highlighted terminal. A missing one has no row and changes nothing.
    form->siteDoorChosen(2);
    EXPECT_EQ(controls.row, 2);
    EXPECT_EQ(controls.texts["MacS"], "00 0E C6 00 00 B2");
    EXPECT_EQ(form->session().selectedMac(), "00 0E C6 00 00 B2");
    EXPECT_EQ(controls.texts["IP4"], "20");
    controls.calls.clear();
    form->siteDoorChosen(1);
    form->siteDoorChosen(7);
    EXPECT_TRUE(controls.calls.empty());
    EXPECT_EQ(form->session().selectedMac(), "00 0E C6 00 00 B2");

    // A search that finds the back gate too: the marks follow it.
    endpoint.answers.push_back(searchAnswer(0xC3, {10, 0, 0, 31}));
    form->IPRefreshClick();
    EXPECT_EQ(fixedTexts(), (Texts{"=1", "+2", "!3"}));
    EXPECT_EQ(controls.rowLooks[2]->tooltip,
              "Back gate\nYard\nkey at the desk\ndifferent: ip\nip: planned 10.0.0.30, found 10.0.0.31");

    // The next window proposes the file; nothing shows before it is opened again.
    form.reset();
    controls = RecordingControls{};
    controls.checked["RadioButton1"] = true;
    auto next = startForm();
    EXPECT_TRUE(controls.rowLooks.empty());
    next->gridCommandChosen(GridCommand::OpenSiteFile);
    EXPECT_EQ(controls.openProposed, folder / u8"T\u00fcren.csv");
    EXPECT_TRUE(controls.rowLooks.empty()) << "the dialog was cancelled";
    EXPECT_TRUE(boxes.notes.empty());
}

// Save list as... over the open site file, whose back gate did not answer: the window names the
// door that would be dropped and asks; No keeps the file byte for byte, Yes saves the list.
TEST_F(SiteFormTest, SavingTheListOverASiteFileAsksBeforeDroppingTheDoorsThatDidNotAnswer) {
    auto form = startForm();
    const auto site = file("doors.csv", Site);
    controls.openPath = site;
    form->gridCommandChosen(GridCommand::OpenSiteFile);
    controls.savePath = site;
    form->gridCommandChosen(GridCommand::SaveList);
    ASSERT_EQ(boxes.questions.size(), 1u);
    EXPECT_NE(boxes.questions[0].find("lists 1 terminal that did not answer:\n  00 0E C6 00 00 C3  Back gate  "
                                      "planned at 10.0.0.30\n"),
              std::string::npos)
        << boxes.questions[0];
    EXPECT_EQ(contents(site), Site) << "No: the file as it was";

    boxes.answersYes = true;
    form->gridCommandChosen(GridCommand::SaveList);
    EXPECT_EQ(boxes.questions.size(), 2u);
    const std::string list = contents(site);
    EXPECT_TRUE(boxes.exceptions.empty()) << boxes.exceptions.front();
    EXPECT_NE(list.find("00 0E C6 00 00 B2"), std::string::npos) << list;
    EXPECT_NE(list.find("Front door"), std::string::npos) << "an answering door keeps its name\n" << list;
    EXPECT_EQ(list.find("00 0E C6 00 00 C3"), std::string::npos) << list;

    // Over a file whose every terminal answered, nothing is asked.
    form->gridCommandChosen(GridCommand::SaveList);
    EXPECT_EQ(boxes.questions.size(), 2u);
}

TEST_F(SiteFormTest, AFileThatCannotBeUsedSaysWhyAndTheOpenSiteStays) {
    auto form = startForm();
    controls.openPath = file("site.csv", Site);
    form->gridCommandChosen(GridCommand::OpenSiteFile);
    ASSERT_EQ(fixedTexts(), (Texts{"=1", "+2"}));

    controls.openPath = file("broken.csv", "mac,ip\nnot a mac,10.0.0.1\n");
    controls.siteWindowShown = false;
    form->gridCommandChosen(GridCommand::OpenSiteFile);
    ASSERT_EQ(boxes.notes.size(), 1u);
    EXPECT_TRUE(
        boxes.notes[0].starts_with("The site file " + text::pathText(folder / "broken.csv") + " was not opened:\n"))
        << boxes.notes[0];
    EXPECT_NE(boxes.notes[0].find("line 2"), std::string::npos) << boxes.notes[0];
    EXPECT_EQ(fixedTexts(), (Texts{"=1", "+2"}));
    EXPECT_FALSE(controls.siteWindowShown);

    controls.openPath = folder / "gone.csv";
    form->gridCommandChosen(GridCommand::OpenSiteFile);
    EXPECT_EQ(boxes.notes.size(), 2u);
    EXPECT_TRUE(boxes.exceptions.empty());
}

// Where the user leaves the Site window is where it opens the next time; what is kept that is no
// frame is ignored.
TEST_F(SiteFormTest, TheSiteWindowsPlaceIsKeptForTheNextTime) {
    {
        auto form = startForm();
        controls.openPath = file("site.csv", Site);
        form->gridCommandChosen(GridCommand::OpenSiteFile);
        EXPECT_EQ(controls.keptSitePlace, std::nullopt) << "nothing kept yet";
        form->keepSiteWindowPlace({1300, 40, 500, 320});
    }
    auto form = startForm();
    form->gridCommandChosen(GridCommand::OpenSiteFile);
    EXPECT_EQ(controls.keptSitePlace, (design::Rect{1300, 40, 500, 320}));
    for (const char* kept : {"1300 40 500\n", "1300 40 0 320\n", "1300 40 500 320 9\n", "x\n", "99999999 1 2 3\n"}) {
        file("site-window", kept);
        form->gridCommandChosen(GridCommand::ShowSite);
        EXPECT_EQ(controls.keptSitePlace, std::nullopt) << kept;
    }
}

// The window's page is `ombrix report --expect`'s: the site's name as the user gave it, and each
// door's mark, a door found away from its plan warned of with the planned and the found value.
TEST_F(SiteFormTest, TheHandoverReportNamesTheSiteAsGivenAndMarksEachDoor) {
    auto form = startForm();
    controls.openPath = file("harbour.csv", "mac,ip,name\n"
                                            "00 0E C6 00 00 A1,10.0.0.11,Goods in\n"
                                            "00 0E C6 00 00 B2,10.0.0.20,Main entrance\n"
                                            "00 0E C6 00 00 C3,10.0.0.30,Back gate\n");
    form->gridCommandChosen(GridCommand::OpenSiteFile);
    controls.savePath = folder / "handover.html";

    controls.textAnswer = std::optional<std::string>();
    form->gridCommandChosen(GridCommand::HandoverReport);
    EXPECT_TRUE(controls.callsStartingWith("save dialog").empty()) << "cancelled: nothing asked, nothing saved";
    EXPECT_FALSE(std::filesystem::exists(*controls.savePath));

    controls.textAnswer = std::optional<std::string>("Harbour <office>, level 2");
    form->gridCommandChosen(GridCommand::HandoverReport);
    EXPECT_EQ(controls.callsStartingWith("text question"),
              (Texts{"text question Handover report: harbour", "text question Handover report: harbour"}));
    const std::string page = contents(*controls.savePath);
    for (const char* expected :
         {"<h1>Handover report: Harbour &lt;office&gt;, level 2</h1>", "<th>As planned</th>",
          "<td class=\"text\">Goods in</td><td class=\"text\"></td><td>00 0E C6 00 00 A1</td><td>10.0.0.10</td>"
          "<td>different: ip</td><td class=\"text\"><ul class=\"warnings\"><li>warning: ip: planned 10.0.0.11, found "
          "10.0.0.10</li></ul></td>",
          "<td>00 0E C6 00 00 B2</td><td>10.0.0.20</td><td>ok</td>",
          "<td>10.0.0.30 (planned; did not answer)</td><td>missing</td>"}) {
        EXPECT_NE(page.find(expected), std::string::npos) << expected << "\n" << page;
    }
}

TEST_F(SiteFormTest, TheHandoverReportIsThePageOfTheGridAndTheSiteAndOpensInTheBrowser) {
    auto form = startForm();
    controls.openPath = file("site.csv", Site);
    form->gridCommandChosen(GridCommand::OpenSiteFile);

    controls.savePath = folder / u8"\u00fcbergabe.html";
    form->gridCommandChosen(GridCommand::HandoverReport);
    EXPECT_EQ(controls.callsStartingWith("text question"), Texts{"text question Handover report: site"})
        << "the site's name proposed from the file's";
    EXPECT_EQ(controls.callsStartingWith("save dialog"), Texts{"save dialog handover.html"});
    std::ifstream saved(*controls.savePath, std::ios::binary);
    const std::string page{std::istreambuf_iterator<char>(saved), {}};
    saved.close(); // Windows replaces no file that is open
    for (const char* expected :
         {"<h1>Handover report: site</h1>", "Front door", "Back gate", "00 0E C6 00 00 B2", "desk-pc", "10.0.0.1"}) {
        EXPECT_NE(page.find(expected), std::string::npos) << expected;
    }
    // The page itself goes to the desktop's opener of files, never to the web-page opener.
    EXPECT_EQ(reportOpener.opened, std::vector<std::filesystem::path>{*controls.savePath});
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_TRUE(boxes.notes.empty());

    // Saved but not shown: said with the path as the system writes it, letters whole.
    reportOpener.succeeds = false;
    form->gridCommandChosen(GridCommand::HandoverReport);
    const std::string shownPath = text::pathText(*controls.savePath);
    EXPECT_EQ(boxes.notes, Texts{"The report was saved as " + shownPath + ", but no browser opened it"});
    EXPECT_TRUE(shownPath.ends_with("\u00fcbergabe.html")) << shownPath;

    // A place that cannot be written: a box in the program's words names it, nothing is opened,
    // and the exception box (the terminals' 8-bit texts) is not used for it.
    controls.savePath = folder / u8"n\u00f6 folder" / "handover.html";
    form->gridCommandChosen(GridCommand::HandoverReport);
    EXPECT_TRUE(boxes.exceptions.empty());
    ASSERT_EQ(boxes.notes.size(), 2u);
    EXPECT_TRUE(boxes.notes[1].starts_with("The report could not be saved: ")) << boxes.notes[1];
    EXPECT_NE(boxes.notes[1].find(text::pathText(*controls.savePath)), std::string::npos) << boxes.notes[1];
    EXPECT_EQ(reportOpener.opened.size(), 2u);
}

} // namespace
} // namespace ombrix::presenter
