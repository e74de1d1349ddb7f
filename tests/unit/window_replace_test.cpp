// A missing door's terminal replaced from the Site window, in the form's logic for every window:
// the new terminals offered, the question first (No sends nothing), Yes planned again, the result
// said, and the site file then naming the new terminal, the file before kept beside it.
#include "presenter/search_form.h"
#include "testkit/answers.h"
#include "testkit/doubles.h"
#include "testkit/recording_controls.h"
#include "testkit/recording_journal.h"
#include "testkit/scripted_probe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace ombrix::presenter {
namespace {

using namespace ombrix::testing;
using design::GridCommand;

// No line of the site file uses this address, so a terminal answering here stands at no door.
const protocol::Ipv4 Factory{192, 168, 1, 100};
const std::string Site = "mac,ip,mask,gateway,software_ip,software_port,terminal_id,name\n"
                         "00 0E C6 00 00 A1,10.0.0.10,255.255.255.0,10.0.0.1,sw,5051,161,Front door\n"
                         "00 0E C6 00 00 C3,10.0.0.30,255.255.255.0,10.0.0.1,sw,5051,81,Back gate\n";

// Binary mode keeps line ends as they are, so comparisons are byte for byte. A file that cannot be
// opened reads as an empty string, which fails against the expected text.
std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Front door's terminal (A1) answers; Back gate's (C3) is gone, and a new one (51) waits on the
// factory address.
class WindowReplaceTest : public ::testing::Test {
protected:
    WindowReplaceTest() {
        std::filesystem::create_directories(folder);
        // The temporary stream closes at the end of this statement, so the file is complete on
        // disk before the form opens it below.
        std::ofstream(site, std::ios::binary) << Site;
        adapters.adapters = {adapter({{"10.0.0.1", "255.255.255.0"}}, "10.0.0.254")};
        endpoint.answers = {searchAnswer(0xA1, {10, 0, 0, 10}), searchAnswer(0x51, Factory)};
        controls.checked["RadioButton1"] = true;
        controls.openPath = site;
        form.start();
        form.gridCommandChosen(GridCommand::OpenSiteFile);
    }
    ~WindowReplaceTest() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("ombrix-replace-" + std::to_string(std::random_device{}()));
    std::filesystem::path site = folder / "harbour.csv";
    RecordingEndpoint endpoint;
    RecordingEndpointMaker endpoints;
    ScriptedProbe segment;
    FixedAdapterListing adapters;
    RecordingPause pause;
    RecordingUrlOpener opener;
    RecordingBoxes boxes;
    RecordingJournal journal;
    RecordingControls controls;
    // Declared last because its initialiser takes the folder and the doubles above: members are
    // built in declaration order and destroyed in reverse, so the form goes first.
    SearchForm form{{{adapters, pause, opener, {}, &journal}, &endpoint, &endpoints, &segment},
                    controls,
                    boxes,
                    [](std::function<void()>) {},
                    UserFiles{folder, "desk-pc", nullptr}};
};

TEST_F(WindowReplaceTest, NoSendsNothingAndYesGivesTheNewTerminalTheDoorAndTheFileItsMac) {
    const protocol::MacAddress fresh = deviceRecord(0x51, {}).mac;
    // Indexes count from 0: the file's doors in order, then the terminal the file does not list.
    // Front door is 0, Back gate 1 and the new terminal 2.
    EXPECT_TRUE(form.replacementsOffered(0).empty()) << "Front door's terminal answers";
    ASSERT_EQ(form.replacementsOffered(1), std::vector<protocol::MacAddress>{fresh});
    EXPECT_TRUE(form.replacementsOffered(2).empty()) << "the new terminal's own line";

    form.replaceDoorWith(1, fresh);
    ASSERT_EQ(boxes.questions.size(), 1u);
    // The second text is the door's row with only the MAC changed: address, software port and
    // terminal ID 81 stay the door's.
    for (const char* said : {"Back gate (line 3): 00 0E C6 00 00 C3 replaced by 00 0E C6 00 00 51",
                             "00 0E C6 00 00 51,10.0.0.30,255.255.255.0,10.0.0.1,sw,5051,81,Back gate"}) {
        EXPECT_NE(boxes.questions[0].find(said), std::string::npos) << said << " in\n" << boxes.questions[0];
    }
    EXPECT_TRUE(endpoints.calls.empty()) << "No sends nothing";
    EXPECT_EQ(contents(site), Site);

    // Yes: the search just before sending finds the ground as planned, the request is
    // acknowledged, the verifying search finds the new terminal at the door's address.
    endpoints.onCall = [this, n = 0](const std::string& line) mutable {
        // Only openings advance the count; for other calls the answers stay as last set. The count
        // starts at 0 when this handler is installed, after the refused attempt.
        if (line.find(": open ") == std::string::npos) return;
        ++n;
        endpoints.answersTo["10.0.0.1"] = n == 1   ? endpoint.answers
                                          : n == 2 ? std::vector<protocol::Bytes>{acknowledgement(0x03)}
                                                   : std::vector<protocol::Bytes>{searchAnswer(0xA1, {10, 0, 0, 10}),
                                                                                  searchAnswer(0x51, {10, 0, 0, 30})};
        // The window searches through its own endpoint, so that one must show the move too.
        // Otherwise the new terminal would still answer at the factory address and Back gate would
        // stay missing in the last check.
        if (n == 3) endpoint.answers = endpoints.answersTo["10.0.0.1"];
    };
    boxes.answersYes = true;
    form.replaceDoorWith(1, fresh);
    // One entry after two attempts: the refused one left nothing in the journal.
    ASSERT_EQ(journal.changes.size(), 1u);
    EXPECT_EQ(journal.changes[0].front, "window replace");
    ASSERT_TRUE(journal.changes[0].replaces);
    EXPECT_EQ(journal.changes[0].replaces->door, "Back gate");
    EXPECT_EQ(journal.changes[0].after.ipAddress, (protocol::Ipv4{10, 0, 0, 30}));
    ASSERT_FALSE(boxes.notes.empty());
    EXPECT_NE(boxes.notes.back().find("00 0E C6 00 00 51: verified"), std::string::npos) << boxes.notes.back();
    EXPECT_NE(boxes.notes.back().find("names the new terminal now"), std::string::npos) << boxes.notes.back();
    std::string edited = Site;
    // A MAC is written in 17 characters, six pairs and five spaces, so the replacement has the
    // same length and every other byte of the file must be unchanged.
    edited.replace(edited.find("00 0E C6 00 00 C3"), 17, "00 0E C6 00 00 51");
    EXPECT_EQ(contents(site), edited);
    EXPECT_EQ(contents(folder / "harbour.csv.bak"), Site);
    EXPECT_TRUE(form.replacementsOffered(1).empty()) << "the door's terminal answers now";
    EXPECT_TRUE(boxes.exceptions.empty());
}

} // namespace
} // namespace ombrix::presenter
