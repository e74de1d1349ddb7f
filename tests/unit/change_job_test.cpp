// A change job over recorded endpoints: each change sent and acknowledged, the settle time counted
// down in seconds and cut short by an interruption, then one search that verifies what was sent.
#include "protocol/ipv4.h"
#include "session/change_job.h"
#include "testkit/answers.h"
#include "testkit/doubles.h"
#include "testkit/recording_journal.h"

#include <gtest/gtest.h>

#include <numeric>
#include <optional>

namespace ombrix::session {
namespace {

using namespace ombrix::testing;

struct JobRig {
    RecordingEndpointMaker endpoints;
    FixedAdapterListing adapters;
    RecordingPause pause;
    RecordingUrlOpener opener;
    RecordingJournal journal;

    // What the n-th opening of the PC's one address is answered with: the search just before
    // sending (terminal 1 where the plan found it), the change, then the verification search.
    void script(std::vector<std::vector<protocol::Bytes>> openings) {
        openings.insert(openings.begin(), {searchAnswer(1, {10, 0, 0, 5})});
        endpoints.onCall = [this, openings, n = std::size_t{0}](const std::string& line) mutable {
            if (line.find(": open ") == std::string::npos || n >= openings.size()) return;
            endpoints.answersTo["10.0.0.1"] = openings[n++];
        };
    }
    JobRig() { adapters.adapters = {adapter({{"10.0.0.1", "255.255.255.0"}})}; }
    SessionServices services() { return {{adapters, pause, opener, {}, &journal}, nullptr, &endpoints}; }
    int waited() const { return std::accumulate(pause.pauses.begin(), pause.pauses.end(), 0); }
};

// Terminal 1 at 10.0.0.5, to be moved to 10.0.0.9.
BatchPlan moveTerminal() {
    PlannedChange change;
    change.current = deviceRecord(1, {10, 0, 0, 5});
    change.settings = protocol::settingsReported(*change.current);
    change.settings.ipAddress = {10, 0, 0, 9};
    return {{change}, {}, {}};
}

TEST(ChangeJob, EachRowEndsAsTheAcknowledgementAndTheVerifyingSearchShowIt) {
    struct Case {
        const char* what;
        std::vector<std::vector<protocol::Bytes>> openings;
        RowStatus status;
        bool allDone;
    };
    const Case cases[] = {
        {"verified", {{acknowledgement(0x03)}, {searchAnswer(1, {10, 0, 0, 9})}}, RowStatus::Verified, true},
        {"kept its address",
         {{acknowledgement(0x03)}, {searchAnswer(1, {10, 0, 0, 5})}},
         RowStatus::NotVerified,
         false},
        {"gone silent", {{acknowledgement(0x03)}, {}}, RowStatus::NotVerified, false},
        {"refused", {{acknowledgement(0xFE)}}, RowStatus::Failed, false},
        {"no acknowledgement", {{}}, RowStatus::NoAcknowledgement, false},
    };
    for (const auto& c : cases) {
        JobRig rig;
        rig.script(c.openings);
        Session session(rig.services());
        const BatchPlan plan = moveTerminal();
        std::vector<int> secondsLeft;
        ChangeJobHooks hooks;
        hooks.settling = [&secondsLeft](int left) { secondsLeft.push_back(left); };
        const JobResult result = runChangeJob(session, plan, ChangeJob::Set, {false, true, 3}, hooks);
        ASSERT_EQ(result.rows.size(), 1u) << c.what;
        EXPECT_EQ(result.rows[0].status, c.status) << c.what;
        EXPECT_EQ(result.allDone({false, true, 3}), c.allDone) << c.what;
        EXPECT_FALSE(result.interrupted) << c.what;
        if (c.openings.size() > 1) {
            EXPECT_EQ(secondsLeft, (std::vector<int>{3, 2, 1})) << c.what;
            EXPECT_GE(rig.waited(), 3000) << c.what;
        }
        EXPECT_FALSE(rig.journal.changes.empty()) << c.what;
    }
}

// A plan decided on an older search (a question answered, a plan confirmed) is searched again just
// before sending: when what it stood on moved, nothing of it is sent and each row says why.
TEST(ChangeJob, NothingIsSentWhenTheSearchJustBeforeSendingFindsThePlansGroundMoved) {
    auto portChanged = deviceRecord(1, {10, 0, 0, 5});
    portChanged.softwarePort = 6001;
    struct Case {
        const char* what;
        std::vector<protocol::Bytes> before; // the search just before sending
        std::string words;
    };
    const Case cases[] = {
        {"another PC changed its port",
         {protocol::encodeDeviceRecord(portChanged)},
         "not sent: changed since the plan: software_port is 6001, planned on "},
        {"silent", {}, "not sent: it did not answer the search just before sending"},
        {"its new address taken",
         {searchAnswer(1, {10, 0, 0, 5}), searchAnswer(2, {10, 0, 0, 9})},
         "not sent: 10.0.0.9 is now held by 00 0E C6 00 00 02"},
    };
    for (const auto& c : cases) {
        JobRig rig;
        rig.endpoints.onCall = [&rig, before = c.before, n = 0](const std::string& line) mutable {
            if (line.find(": open ") != std::string::npos && n++ == 0) rig.endpoints.answersTo["10.0.0.1"] = before;
        };
        Session session(rig.services());
        const BatchPlan plan = moveTerminal();
        const JobResult result = runChangeJob(session, plan, ChangeJob::Undo, {false, true, 3});
        ASSERT_EQ(result.rows.size(), 1u) << c.what;
        EXPECT_EQ(result.rows[0].status, RowStatus::GroundMoved) << c.what;
        EXPECT_TRUE(result.rows[0].words.starts_with(c.words)) << c.what << ": " << result.rows[0].words;
        EXPECT_EQ(rig.endpoints.count("open"), 1u) << c.what << ": the search only";
        EXPECT_TRUE(rig.journal.changes.empty()) << c.what;
        EXPECT_FALSE(result.allDone({false, true, 3})) << c.what;
    }
}

TEST(ChangeJob, AnInterruptionDuringTheSettleTimeEndsItAndSkipsTheVerification) {
    JobRig rig;
    rig.script({{acknowledgement(0x03)}, {searchAnswer(1, {10, 0, 0, 9})}});
    Session session(rig.services());
    const BatchPlan plan = moveTerminal();
    int ticks = 0;
    std::optional<int> settleFrom; // what was waited before the settle time (the searches' waits)
    ChangeJobHooks hooks;
    hooks.settling = [&](int) {
        if (!settleFrom) settleFrom = rig.waited();
        ++ticks;
    };
    hooks.interrupted = [&] { return settleFrom && rig.waited() - *settleFrom >= 1500; };
    const JobResult result = runChangeJob(session, plan, ChangeJob::Set, {false, true, 60}, hooks);
    EXPECT_TRUE(result.interrupted);
    ASSERT_EQ(result.rows.size(), 1u);
    EXPECT_EQ(result.rows[0].status, RowStatus::Acknowledged);
    EXPECT_EQ(ticks, 2);
    ASSERT_TRUE(settleFrom);
    EXPECT_LT(rig.waited() - *settleFrom, 2000); // not the minute asked for
    EXPECT_EQ(rig.endpoints.count("open"), 2u);  // the search before sending, the change: no verification
}

} // namespace
} // namespace ombrix::session
