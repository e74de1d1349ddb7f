// The form's logic, once for every window, over recorded controls and platform parts: which
// control each handler reads and writes, by the design's names and in the design's order.
#include "presenter/search_form.h"
#include "testkit/answers.h"
#include "testkit/doubles.h"
#include "testkit/recording_controls.h"

#include <gtest/gtest.h>

namespace ombrix::presenter {
namespace {

using namespace ombrix::testing;
using Calls = std::vector<std::string>;

class FormTest : public ::testing::Test {
protected:
    // Runs after the form is built, so the adapter and the two answers reach it because it reads
    // them no earlier than start().
    FormTest() {
        adapters.adapters = {adapter({{"10.0.0.1", "255.255.255.0"}}, "10.0.0.254")};
        endpoint.answers = {searchAnswer(0xA1, {10, 0, 0, 10}), searchAnswer(0xB2, {10, 0, 0, 20})};
        controls.checked["RadioButton1"] = true;
    }
    // Brings the form up and then drops the calls recorded on the way, so that a test compares its
    // own handler's calls from index 0.
    void start() {
        form.start();
        controls.calls.clear();
        endpoint.calls.clear();
    }

    RecordingEndpoint endpoint;
    FixedAdapterListing adapters;
    RecordingPause pause;
    RecordingUrlOpener opener;
    RecordingBoxes boxes;
    RecordingControls controls;
    // Calls the form defers are collected here instead of run, so a test sees what the handler did
    // by itself.
    std::vector<std::function<void()>> queued;
    // Declared last: the form takes references to the doubles above, which must be constructed
    // before it and destroyed after it.
    SearchForm form{{{adapters, pause, opener}, &endpoint}, controls, boxes, [this](std::function<void()> call) {
                        queued.push_back(std::move(call));
                    }};
};

TEST_F(FormTest, StartUpReportsProposesAndListsThroughNamedControls) {
    form.start();
    EXPECT_EQ(controls.callsStartingWith("lines Memo").size(), 1u);
    EXPECT_EQ(controls.texts["Edit1"], "10.0.0.0");
    EXPECT_EQ(controls.calls.back(), "table 2");
    EXPECT_EQ(controls.callsStartingWith("text MacS"), Calls{"text MacS "}); // emptied by the search
}

TEST_F(FormTest, ASpecificSearchGoesBusyInTheDesignsOrderAndBackToIdle) {
    start();
    controls.checked["RadioButton1"] = false;
    controls.checked["RadioButton2"] = true;
    controls.texts["Edit1"] = "10.0.0.10";
    form.IPRefreshClick();
    const Calls busy = {"enable ExitFrm 0",   "enable Alter 0",   "enable StringGrid 0",
                        "enable GroupBox1 0", "show IPRefresh 0", "show BitBtn1 1"};
    const Calls idle = {"enable ExitFrm 1",   "enable Alter 1",   "enable StringGrid 1",
                        "enable GroupBox1 1", "show IPRefresh 1", "show BitBtn1 0"};
    // The busy and idle sequences take six calls each. With fewer than twelve recorded, the slices
    // below would overlap or reach outside the vector, hence ASSERT and not EXPECT.
    ASSERT_GE(controls.calls.size(), 12u);
    EXPECT_EQ(Calls(controls.calls.begin(), controls.calls.begin() + 6), busy);
    EXPECT_EQ(Calls(controls.calls.end() - 6, controls.calls.end()), idle);
    EXPECT_EQ(endpoint.callsStartingWith("send 10.0.0.10").size(), 1u);
}

TEST_F(FormTest, APickFillsTheEditorAndAlterReadsItBackByName) {
    start();
    controls.row = 2;
    form.StringGridClick();
    // The whole list is compared, so a missing, extra or reordered write fails. Row 2 is the
    // second answer, the one built with 0xB2: its MAC ends in B2 and its terminal ID is 178, the
    // same number in decimal.
    EXPECT_EQ(controls.calls,
              (Calls{"text MacS 00 0E C6 00 00 B2", "text IP1 10", "text IP2 0", "text IP3 0", "text IP4 20",
                     "text Mask1 255", "text Mask2 255", "text Mask3 255", "text Mask4 0", "text SIP1 sw",
                     "text Edit6 5051", "text Edit7 178", "text GW1 10", "text GW2 0", "text GW3 0", "text GW4 1"}));
    controls.texts["IP4"] = "77";
    controls.texts["Edit7"] = "9";
    form.AlterClick();
    const auto sent = protocol::parseConfigRequest(endpoint.sent.back());
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->settings.ipAddress, (protocol::Ipv4{10, 0, 0, 77}));
    EXPECT_EQ(sent->settings.terminalId, 9);
    EXPECT_EQ(sent->settings.mac[5], 0xB2);
}

TEST_F(FormTest, AnIllegalGroupIsShownAndItsFieldsReset) {
    start();
    form.StringGridClick();
    controls.calls.clear();
    controls.texts["Mask1"] = "0";
    form.AlterClick();
    EXPECT_EQ(boxes.messages, Calls{"The format of Sub Mask field is illegal "});
    // The four mask fields and no others are written back, so what stands in the address and
    // gateway fields survives the refusal.
    EXPECT_EQ(controls.calls, (Calls{"text Mask1 0", "text Mask2 0", "text Mask3 0", "text Mask4 0"}));
    EXPECT_TRUE(endpoint.callsStartingWith("broadcast").empty());
}

TEST_F(FormTest, AnErrorThatEscapesAHandlerIsShownOnceAndTheFormGoesOn) {
    start();
    endpoint.open();
    // Closing the endpoint now throws. The error must end in the exception box and not leave
    // ExitFrmClick, and the window stays open so that a second press can finish the job.
    endpoint.failOn = "close";
    form.ExitFrmClick();
    ASSERT_EQ(boxes.exceptions.size(), 1u);
    EXPECT_FALSE(controls.closed);
    endpoint.failOn.clear();
    form.ExitFrmClick();
    EXPECT_TRUE(controls.closed);
}

TEST_F(FormTest, TheTargetKeyFilterAndTheCloseBox) {
    EXPECT_EQ(SearchForm::Edit1KeyPress('7'), '7');
    // A zero character swallows the key.
    EXPECT_EQ(SearchForm::Edit1KeyPress('x'), '\0');
    start();
    EXPECT_TRUE(form.closeAsked()); // no search running
    controls.checked["RadioButton2"] = true;
    controls.texts["Edit1"] = "10.0.0.0";
    // Counts the event pumps during the search and asks to close at the third. The request is
    // refused at that moment because the search is still on the stack; the search then stops at
    // three sends and the form closes itself before IPRefreshClick returns.
    int hosts = 0;
    controls.onEvents = [&] {
        if (++hosts == 3) {
            EXPECT_FALSE(form.closeAsked());
        }
    };
    form.IPRefreshClick();
    EXPECT_EQ(endpoint.callsStartingWith("send").size(), 3u);
    EXPECT_TRUE(controls.closed);
}

} // namespace
} // namespace ombrix::presenter
