// "Undo last change" in the form's logic, once for every window: the box that names what is sent,
// the change job run with the window busy, STOP, the result in the report and a box, and the
// refusals, over a real journal in a folder of the test's own.
#include "journal/file_journal.h"
#include "presenter/search_form.h"
#include "testkit/answers.h"
#include "testkit/doubles.h"
#include "testkit/recording_controls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace ombrix::presenter {
namespace {

using namespace ombrix::testing;
using design::GridCommand;
using Texts = std::vector<std::string>;

// The window found A1 at 10.0.0.10 (row 1) and B2 at 10.0.0.20 (row 2); Alter then moved A1 to
// 10.0.0.9, and the next search shows it there.
class WindowUndoTest : public ::testing::Test {
protected:
    WindowUndoTest() {
        adapters.adapters = {adapter({{"10.0.0.1", "255.255.255.0"}}, "10.0.0.254")};
        endpoint.answers = {searchAnswer(0xA1, {10, 0, 0, 10}), searchAnswer(0xB2, {10, 0, 0, 20})};
        controls.checked["RadioButton1"] = true;
        form.start();
        controls.row = 1;
        form.StringGridClick();
        controls.texts["IP4"] = "9";
        form.AlterClick();
        endpoint.answers = {searchAnswer(0xA1, {10, 0, 0, 9}), searchAnswer(0xB2, {10, 0, 0, 20})};
        form.IPRefreshClick();
        controls.row = 1;
    }
    ~WindowUndoTest() override { std::filesystem::remove_all(folder); }

    // What the job's endpoints hear: the n-th opening of the PC's address (the search just before
    // sending, which finds the terminals as the window's last search did, the change, then the
    // verifying search) answers openings[n].
    void script(std::vector<std::vector<protocol::Bytes>> openings) {
        openings.insert(openings.begin(), {searchAnswer(0xA1, {10, 0, 0, 9}), searchAnswer(0xB2, {10, 0, 0, 20})});
        endpoints.onCall = [this, openings, n = std::size_t{0}](const std::string& line) mutable {
            if (line.find(": open ") == std::string::npos || n >= openings.size()) return;
            endpoints.answersTo["10.0.0.1"] = openings[n++];
        };
    }
    // The configuration requests the job's endpoints sent (a search request is shorter).
    long changesSent() const {
        return std::count_if(endpoints.calls.begin(), endpoints.calls.end(), [](const std::string& call) {
            return call.find(": broadcast 108 ") != std::string::npos;
        });
    }
    std::vector<std::string> journalFronts() const {
        Texts fronts;
        for (const auto& line : journal::readJournalLines(folder)) {
            const auto at = line.find("\"front\":\"");
            if (at != std::string::npos) fronts.push_back(line.substr(at + 9, line.find('"', at + 9) - at - 9));
        }
        return fronts;
    }

    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("ombrix-window-undo-" + std::to_string(std::random_device{}()));
    journal::FileJournal journal{{folder, "desk-pc", nullptr, nullptr}};
    RecordingEndpoint endpoint;
    RecordingEndpointMaker endpoints;
    FixedAdapterListing adapters;
    RecordingPause pause;
    RecordingUrlOpener opener;
    RecordingBoxes boxes;
    RecordingControls controls;
    SearchForm form{{{adapters, pause, opener, {}, &journal}, &endpoint, &endpoints},
                    controls,
                    boxes,
                    [](std::function<void()>) {},
                    UserFiles{folder, "desk-pc"}};
};

TEST_F(WindowUndoTest, TheBoxNamesWhatIsSentAndOnlyYesSendsItThenTheResultIsShownAndTheGridSearchedAgain) {
    ASSERT_EQ(journalFronts(), Texts{"window"});
    EXPECT_TRUE(form.gridCommandUsable(GridCommand::UndoLastChange));

    form.gridCommandChosen(GridCommand::UndoLastChange);
    ASSERT_EQ(boxes.questions.size(), 1u);
    const std::string& question = boxes.questions[0];
    EXPECT_TRUE(question.starts_with("Put back the settings the change of ")) << question;
    EXPECT_NE(question.find("This is sent to 00 0E C6 00 00 A1:"), std::string::npos) << question;
    EXPECT_NE(question.find("\n  ip             10.0.0.9       ->  10.0.0.10\n"), std::string::npos) << question;
    EXPECT_TRUE(endpoints.calls.empty()) << "No: nothing is sent";

    boxes.answersYes = true;
    script({{acknowledgement(0x03)}, {searchAnswer(0xA1, {10, 0, 0, 10})}});
    // Once the change has left, A1 answers the window's own searches at its old address again.
    endpoints.onCall = [&, previous = endpoints.onCall](const std::string& line) {
        previous(line);
        endpoint.answers = {searchAnswer(0xA1, {10, 0, 0, 10}), searchAnswer(0xB2, {10, 0, 0, 20})};
    };
    const int tablesBefore = controls.tablesShown;
    controls.calls.clear();
    form.gridCommandChosen(GridCommand::UndoLastChange);
    ASSERT_EQ(boxes.notes.size(), 1u);
    EXPECT_EQ(boxes.notes[0], "00 0E C6 00 00 A1: verified") << boxes.notes[0];
    EXPECT_EQ(changesSent(), 1);
    EXPECT_NE(controls.texts["Memo"].find("\n00 0E C6 00 00 A1: verified"), std::string::npos);
    EXPECT_EQ(journalFronts(), (Texts{"window", "window undo", "window undo"})) << "the change and its verification";
    // Idle after the search that decided, busy while the job ran, idle after, and the grid searched anew.
    EXPECT_EQ(controls.callsStartingWith("show BitBtn1"),
              (Texts{"show BitBtn1 0", "show BitBtn1 1", "show BitBtn1 0"}));
    EXPECT_GT(controls.tablesShown, tablesBefore);
    EXPECT_EQ(form.session().deviceTable().device(1).record.ipAddress, (protocol::Ipv4{10, 0, 0, 10}));
    EXPECT_TRUE(boxes.exceptions.empty());

    // Done once: the journal's last change of A1 is now the undo, which puts nothing more back.
    boxes.questions.clear();
    form.gridCommandChosen(GridCommand::UndoLastChange);
    EXPECT_TRUE(boxes.questions.empty());
    ASSERT_EQ(boxes.notes.size(), 2u);
    EXPECT_EQ(boxes.notes[1],
              "nothing to undo: the journal holds no change of that terminal that is not undone already");
}

TEST_F(WindowUndoTest, StopDuringTheSettleTimeSendsNothingMoreAndSaysWhatWasSent) {
    boxes.answersYes = true;
    script({{acknowledgement(0x03)}, {searchAnswer(0xA1, {10, 0, 0, 10})}});
    // STOP is pressed once the request has left: the settle time's first second lets it through.
    bool sentOnce = false;
    endpoints.onCall = [&, previous = endpoints.onCall](const std::string& line) {
        previous(line);
        if (line.find(": broadcast 108 ") != std::string::npos) sentOnce = true; // the change, not a search
    };
    controls.onEvents = [&] {
        if (sentOnce) form.BitBtn1Click();
    };
    form.gridCommandChosen(GridCommand::UndoLastChange);
    ASSERT_EQ(boxes.notes.size(), 1u);
    EXPECT_EQ(boxes.notes[0], "00 0E C6 00 00 A1: acknowledged\ninterrupted: nothing more was sent or verified")
        << boxes.notes[0];
    EXPECT_EQ(journalFronts(), (Texts{"window", "window undo"})) << "the change, no verification";
    EXPECT_TRUE(boxes.exceptions.empty());
}

// While the box was open, another PC changed A1's software port: Yes sends nothing over it, and
// says why.
TEST_F(WindowUndoTest, YesSendsNothingWhenTheTerminalChangedWhileTheBoxWasOpen) {
    boxes.answersYes = true;
    auto changedMeanwhile = deviceRecord(0xA1, {10, 0, 0, 9});
    changedMeanwhile.softwarePort = 6001;
    endpoints.onCall = [&](const std::string& line) {
        if (line.find(": open ") != std::string::npos) {
            endpoints.answersTo["10.0.0.1"] = {protocol::encodeDeviceRecord(changedMeanwhile),
                                               searchAnswer(0xB2, {10, 0, 0, 20})};
        }
    };
    form.gridCommandChosen(GridCommand::UndoLastChange);
    ASSERT_EQ(boxes.questions.size(), 1u);
    ASSERT_EQ(boxes.notes.size(), 1u);
    EXPECT_TRUE(boxes.notes[0].starts_with(
        "00 0E C6 00 00 A1: not sent: changed since the plan: software_port is 6001, planned on "))
        << boxes.notes[0];
    EXPECT_EQ(changesSent(), 0) << "no change left";
    EXPECT_EQ(journalFronts(), Texts{"window"}) << "nothing journalled: nothing was sent";
    EXPECT_TRUE(boxes.exceptions.empty());
}

TEST_F(WindowUndoTest, ARefusalSaysWhyInTheWindowsWordsAndSendsNothing) {
    // B2 was never changed.
    controls.row = 2;
    form.gridCommandChosen(GridCommand::UndoLastChange);
    // A1 changed since by someone else (a second PC): its gateway is no longer what Alter left.
    endpoint.answers = {searchAnswer(0xA1, {10, 0, 0, 9}), searchAnswer(0xB2, {10, 0, 0, 20})};
    auto moved = deviceRecord(0xA1, {10, 0, 0, 9});
    moved.gateway = {10, 0, 0, 254};
    endpoint.answers[0] = protocol::encodeDeviceRecord(moved);
    form.IPRefreshClick();
    controls.row = 1;
    form.gridCommandChosen(GridCommand::UndoLastChange);

    ASSERT_EQ(boxes.notes.size(), 2u);
    EXPECT_EQ(boxes.notes[0],
              "nothing to undo: the journal holds no change of that terminal that is not undone already");
    EXPECT_NE(boxes.notes[1].find("00 0E C6 00 00 A1: no longer as the change of "), std::string::npos)
        << boxes.notes[1];
    EXPECT_NE(boxes.notes[1].find("; change it with Alter"), std::string::npos) << boxes.notes[1];
    EXPECT_EQ(boxes.notes[1].find("set or apply"), std::string::npos) << boxes.notes[1];
    EXPECT_TRUE(boxes.questions.empty());
    EXPECT_TRUE(endpoints.calls.empty());
}

// The grid may be older than what the terminals report: Undo asks them afresh before it decides.
// The grid still shows A1 where it was before Alter (not refreshed since), yet A1 reports what
// Alter left: the undo is offered. The grid shows what Alter left, yet a second PC has changed A1
// since: the undo is refused, and nothing is sent even to a user who would say yes.
TEST_F(WindowUndoTest, TheTerminalsAnswersNowDecideNotTheGridAsItStands) {
    endpoint.answers = {searchAnswer(0xA1, {10, 0, 0, 10}), searchAnswer(0xB2, {10, 0, 0, 20})};
    form.IPRefreshClick(); // a grid from before Alter
    endpoint.answers = {searchAnswer(0xA1, {10, 0, 0, 9}), searchAnswer(0xB2, {10, 0, 0, 20})};
    controls.row = 1;
    form.gridCommandChosen(GridCommand::UndoLastChange);
    ASSERT_EQ(boxes.questions.size(), 1u) << (boxes.notes.empty() ? "" : boxes.notes[0]);
    EXPECT_NE(boxes.questions[0].find("10.0.0.9       ->  10.0.0.10"), std::string::npos) << boxes.questions[0];
    EXPECT_EQ(form.session().deviceTable().device(1).record.ipAddress, (protocol::Ipv4{10, 0, 0, 9}))
        << "the grid shows what was asked";

    auto moved = deviceRecord(0xA1, {10, 0, 0, 9});
    moved.gateway = {10, 0, 0, 254};
    endpoint.answers[0] = protocol::encodeDeviceRecord(moved); // a second PC's change, not listed yet
    boxes.answersYes = true;
    controls.row = 1;
    form.gridCommandChosen(GridCommand::UndoLastChange);
    EXPECT_EQ(boxes.questions.size(), 1u) << "no second question";
    ASSERT_EQ(boxes.notes.size(), 1u);
    EXPECT_NE(boxes.notes[0].find("00 0E C6 00 00 A1: no longer as the change of "), std::string::npos)
        << boxes.notes[0];
    EXPECT_TRUE(endpoints.calls.empty());
}

} // namespace
} // namespace ombrix::presenter
