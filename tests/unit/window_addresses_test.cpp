// "Give addresses..." in the form's logic, once for every window: the dialog's Plan shows who gets
// which address before anything is sent, an edit takes Send away until the plan is made again,
// Send runs the plan as `assign` runs it, and a plan that cannot be sent says why.
#include "presenter/search_form.h"
#include "testkit/answers.h"
#include "testkit/doubles.h"
#include "testkit/recording_controls.h"
#include "testkit/recording_journal.h"

#include <gtest/gtest.h>

#include <future>

namespace ombrix::presenter {
namespace {

using namespace ombrix::testing;
using design::GridCommand;
using Texts = std::vector<std::string>;
namespace d = design::addresses;

// Every address the dialog asks about is free; with `held`, the answer waits until it is let go.
class SilentSegment final : public platform::NeighbourProbe {
public:
    std::size_t asked = 0;
    std::promise<void> letGo;
    bool held = false;
    std::vector<platform::NeighbourResult> probe(const std::vector<protocol::Ipv4>& addresses) override {
        if (held) letGo.get_future().wait();
        std::vector<platform::NeighbourResult> results;
        for (const auto& address : addresses) results.push_back({address, platform::NeighbourAnswer::Silent, ""});
        asked += addresses.size();
        return results;
    }
};

const protocol::Ipv4 Factory{192, 168, 1, 100};

// Three terminals out of the box on one factory address, beside a PC at 10.0.0.1/24.
class WindowAddressesTest : public ::testing::Test {
protected:
    WindowAddressesTest() {
        adapters.adapters = {adapter({{"10.0.0.1", "255.255.255.0"}}, "10.0.0.254")};
        endpoint.answers = {searchAnswer(0xC1, Factory), searchAnswer(0xC2, Factory), searchAnswer(0xC3, Factory)};
        controls.checked["RadioButton1"] = true;
        form.start();
    }
    void fill(RecordingDialog& dialog, const std::string& last) {
        dialog.texts[std::string(d::First)] = "10.0.0.20";
        dialog.texts[std::string(d::Last)] = last;
        dialog.texts[std::string(d::Gateway)] = "10.0.0.1";
    }

    RecordingEndpoint endpoint;
    RecordingEndpointMaker endpoints;
    SilentSegment segment;
    FixedAdapterListing adapters;
    RecordingPause pause;
    RecordingUrlOpener opener;
    RecordingBoxes boxes;
    RecordingJournal journal;
    RecordingControls controls;
    SearchForm form{{{adapters, pause, opener, {}, &journal}, &endpoint, &endpoints, &segment},
                    controls,
                    boxes,
                    [](std::function<void()>) {}};
};

TEST_F(WindowAddressesTest, PlanShowsWhoGetsWhichAddressAndOnlySendOnThatPlanSendsIt) {
    EXPECT_TRUE(form.gridCommandUsable(GridCommand::GiveAddresses));
    // The search just before sending finds them as planned; each change is acknowledged; the
    // verifying search finds them at their new addresses.
    endpoints.onCall = [this, n = 0](const std::string& line) mutable {
        if (line.find(": open ") == std::string::npos) return;
        ++n;
        endpoints.answersTo["10.0.0.1"] = n == 1   ? endpoint.answers
                                          : n <= 4 ? std::vector<protocol::Bytes>{acknowledgement(0x03)}
                                                   : std::vector<protocol::Bytes>{searchAnswer(0xC1, {10, 0, 0, 20}),
                                                                                  searchAnswer(0xC2, {10, 0, 0, 21}),
                                                                                  searchAnswer(0xC3, {10, 0, 0, 22})};
    };
    std::string plan;
    controls.inAddresses = [&](AddressesForm& dialogForm, RecordingDialog& dialog) {
        fill(dialog, "10.0.0.30");
        dialogForm.planClicked(dialog);
        dialog.tickUntilStopped(dialogForm);
        plan = dialog.texts[std::string(d::Plan)];
        EXPECT_EQ(dialog.texts[std::string(d::Mask)], "255.255.255.0") << "the PC's subnet holding the range";
        EXPECT_TRUE(dialog.enabled[std::string(d::Send)]);
        EXPECT_TRUE(endpoints.calls.empty()) << "nothing is sent before Send";
        // An edit: the plan on show is no longer the fields', so Send goes until Plan again.
        dialog.texts[std::string(d::Gateway)] = "10.0.0.254";
        dialogForm.fieldChanged(dialog);
        EXPECT_FALSE(dialog.enabled[std::string(d::Send)]);
        dialogForm.sendClicked(dialog);
        EXPECT_FALSE(dialog.closed);
        dialog.texts[std::string(d::Gateway)] = "10.0.0.1";
        dialogForm.planClicked(dialog);
        dialog.tickUntilStopped(dialogForm);
        dialogForm.sendClicked(dialog);
        EXPECT_TRUE(dialog.closed);
    };
    form.gridCommandChosen(GridCommand::GiveAddresses);
    for (const char* expected : {"00 0E C6 00 00 C1", "10.0.0.20", "00 0E C6 00 00 C3", "10.0.0.22"}) {
        EXPECT_NE(plan.find(expected), std::string::npos) << expected << " in\n" << plan;
    }
    ASSERT_EQ(boxes.notes.size(), 1u);
    EXPECT_EQ(boxes.notes[0], "00 0E C6 00 00 C1: verified\n00 0E C6 00 00 C2: verified\n00 0E C6 00 00 C3: verified");
    ASSERT_EQ(journal.changes.size(), 3u);
    EXPECT_EQ(journal.changes[0].front, "window assign");
    EXPECT_EQ(journal.changes[2].after.gateway, (protocol::Ipv4{10, 0, 0, 1}));
    EXPECT_TRUE(boxes.exceptions.empty());
}

// Between Plan and Send, another PC moves a door onto 10.0.0.21, planned for C2: Send sends none
// of the plan, and says why.
TEST_F(WindowAddressesTest, SendSendsNothingWhenAnAddressOfThePlanWasTakenMeanwhile) {
    endpoints.onCall = [this](const std::string& line) {
        if (line.find(": open ") == std::string::npos) return;
        endpoints.answersTo["10.0.0.1"] = endpoint.answers;
        endpoints.answersTo["10.0.0.1"].push_back(searchAnswer(0xD4, {10, 0, 0, 21}));
    };
    controls.inAddresses = [&](AddressesForm& dialogForm, RecordingDialog& dialog) {
        fill(dialog, "10.0.0.30");
        dialogForm.planClicked(dialog);
        dialog.tickUntilStopped(dialogForm);
        dialogForm.sendClicked(dialog);
    };
    form.gridCommandChosen(GridCommand::GiveAddresses);
    ASSERT_EQ(boxes.notes.size(), 1u);
    EXPECT_NE(boxes.notes[0].find("00 0E C6 00 00 C2: not sent: 10.0.0.21 is now held by 00 0E C6 00 00 D4"),
              std::string::npos)
        << boxes.notes[0];
    EXPECT_EQ(boxes.notes[0].find("verified"), std::string::npos) << boxes.notes[0];
    for (const auto& call : endpoints.calls) EXPECT_EQ(call.find(": broadcast 108 "), std::string::npos) << call;
    EXPECT_TRUE(journal.changes.empty());
}

// The segment takes its time to answer: meanwhile the dialog says what it is doing, nothing can be
// edited or sent, and Cancel closes it at once; the late answer changes nothing.
TEST_F(WindowAddressesTest, WhilePlanAsksTheSegmentTheDialogSaysSoAndCancelStillCloses) {
    segment.held = true;
    controls.inAddresses = [&](AddressesForm& dialogForm, RecordingDialog& dialog) {
        fill(dialog, "10.0.0.30");
        dialogForm.planClicked(dialog);
        EXPECT_EQ(dialog.texts[std::string(d::Plan)], "Asking the segment which addresses of the range are free...");
        EXPECT_TRUE(dialog.ticking);
        for (const auto control : {d::First, d::Last, d::Gateway, d::Mask, d::PlanButton, d::Send}) {
            EXPECT_FALSE(dialog.enabled[std::string(control)]) << control;
        }
        dialogForm.tick(dialog);
        EXPECT_TRUE(dialog.ticking) << "no answer yet";
        dialogForm.cancelClicked(dialog);
        EXPECT_TRUE(dialog.closed);
        segment.letGo.set_value();
    };
    form.gridCommandChosen(GridCommand::GiveAddresses);
    for (const auto& call : endpoints.calls) EXPECT_EQ(call.find(": broadcast 108 "), std::string::npos) << call;
    EXPECT_TRUE(journal.changes.empty());
    EXPECT_TRUE(boxes.notes.empty());
}

TEST_F(WindowAddressesTest, APlanThatCannotBeSentSaysWhyAndCancelSendsNothing) {
    controls.inAddresses = [&](AddressesForm& dialogForm, RecordingDialog& dialog) {
        fill(dialog, "10.0.0.21"); // two addresses for three terminals
        dialogForm.planClicked(dialog);
        dialog.tickUntilStopped(dialogForm);
        EXPECT_NE(dialog.texts[std::string(d::Plan)].find("no free address for 1 of the 3"), std::string::npos)
            << dialog.texts[std::string(d::Plan)];
        EXPECT_FALSE(dialog.enabled[std::string(d::Send)]);
        dialogForm.sendClicked(dialog);
        EXPECT_FALSE(dialog.closed);
        dialogForm.cancelClicked(dialog);
        EXPECT_TRUE(dialog.closed);
    };
    form.gridCommandChosen(GridCommand::GiveAddresses);
    EXPECT_TRUE(endpoints.calls.empty());
    EXPECT_TRUE(journal.changes.empty());
    EXPECT_TRUE(boxes.notes.empty());

    // Once every terminal has an address of its own, the item is not offered.
    endpoint.answers = {searchAnswer(0xC1, {10, 0, 0, 20}), searchAnswer(0xC2, {10, 0, 0, 21})};
    form.IPRefreshClick();
    EXPECT_FALSE(form.gridCommandUsable(GridCommand::GiveAddresses));
}

// A laptop's second adapter comes up after start-up: the window's search still goes from the
// addresses it listed then, but a change job sends from the adapters as they are, and every search
// after it goes from them too.
TEST_F(WindowAddressesTest, AChangeJobAndTheSearchesAfterItGoFromTheAdaptersAsTheyAreNow) {
    adapters.adapters.push_back(adapter({{"10.0.1.1", "255.255.255.0"}}));
    endpoint.calls.clear();
    form.IPRefreshClick();
    EXPECT_TRUE(endpoint.callsStartingWith("open 10.0.1.1").empty()) << "listed once, at start-up";

    // The job's search finds the three as planned; every request after it is acknowledged.
    endpoints.onCall = [this, n = 0](const std::string& line) mutable {
        if (line.find("10.0.0.1: open ") != 0) return;
        endpoints.answersTo["10.0.0.1"] =
            ++n == 1 ? endpoint.answers : std::vector<protocol::Bytes>{acknowledgement(0x03)};
    };
    controls.inAddresses = [&](AddressesForm& dialogForm, RecordingDialog& dialog) {
        EXPECT_TRUE(endpoint.callsStartingWith("open 10.0.1.1").empty()) << "the search the dialog opened on";
        fill(dialog, "10.0.0.30");
        dialogForm.planClicked(dialog);
        dialog.tickUntilStopped(dialogForm);
        dialogForm.sendClicked(dialog);
    };
    endpoint.calls.clear();
    form.gridCommandChosen(GridCommand::GiveAddresses);
    bool sentFromTheNewAdapter = false;
    for (const auto& call : endpoints.calls) sentFromTheNewAdapter |= call.rfind("10.0.1.1: broadcast 108 ", 0) == 0;
    EXPECT_TRUE(sentFromTheNewAdapter) << "the job sends from the adapter that came";

    endpoint.calls.clear();
    form.IPRefreshClick();
    EXPECT_EQ(endpoint.callsStartingWith("open 10.0.1.1").size(), 1u);
    EXPECT_EQ(endpoint.callsStartingWith("open 10.0.0.1").size(), 1u);
}

} // namespace
} // namespace ombrix::presenter
