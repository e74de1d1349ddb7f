// The session for the command line, over recorded platform parts: the repeat after lost answers,
// picks by MAC that refuse conflicting answers, and what a change sent and got back, as values.
#include "discovery/discovery_cycle.h"
#include "protocol/ipv4.h"
#include "session/session.h"
#include "testkit/answers.h"
#include "testkit/doubles.h"
#include "testkit/local_addresses.h"
#include "testkit/scripted_controls.h"

#include <gtest/gtest.h>

namespace ombrix::session {
namespace {

using namespace ombrix::testing;

// Searches, picks and changes go through a Session whose endpoints are recorded per local address.
// The replies are set first, with Rig::script() for rounds that differ or Rig::answer() for one
// reply everywhere, and then search() or change() is called. Results are read as an Inventory, a
// Pick or a ChangeOutcome, while the count of recorded broadcasts shows what was really sent. The
// last two tests need no Session: they call unverifiedSettings and a DiscoveryCycle directly.
protocol::MacAddress macEnding(std::uint8_t byte) { return {0x00, 0x0E, 0xC6, 0x00, 0x00, byte}; }

// services() hands out the address of endpoints, so the Rig must outlive the Session made from it.
struct Rig {
    RecordingEndpointMaker endpoints;
    FixedAdapterListing adapters;
    RecordingPause pause;
    RecordingUrlOpener opener;

    // What each search's endpoint (one address) is answered with, and how many answers it reports
    // lost.
    void script(std::vector<std::pair<std::vector<protocol::Bytes>, std::uint64_t>> rounds) {
        endpoints.onCall = [this, rounds, n = std::size_t{0}](const std::string& line) mutable {
            const auto at = line.find(": open ");
            if (at == std::string::npos || n >= rounds.size()) return;
            const std::string address = line.substr(0, at);
            endpoints.answersTo[address] = rounds[n].first;
            endpoints.lostAt[address] = rounds[n].second;
            ++n;
        };
    }
    // What every address's endpoint is answered with.
    void answer(const std::vector<protocol::Bytes>& answers) {
        // Replies are stored under the first address of each adapter, so the adapters must be in
        // place before this is called.
        for (const auto& a : adapters.adapters)
            endpoints.answersTo[protocol::ipv4Text(a.addresses[0].address)] = answers;
    }
    Rig() { adapters.adapters = {adapter({{"10.0.0.1", "255.255.255.0"}})}; }
    SessionServices services() { return {{adapters, pause, opener}, nullptr, &endpoints}; }
};

// Keeps the order of the inventory, so a comparison checks the order of arrival as well as the
// terminals found.
std::vector<std::uint8_t> macEndings(const Inventory& inventory) {
    std::vector<std::uint8_t> all;
    for (const auto& t : inventory.terminals) all.push_back(t.record().mac[5]);
    return all;
}

// Terminal 1 answers twice with the same settings and stays one entry in its first place.
TEST(CommandSearch, LostAnswersMakeItSearchOnceMoreAndMergeInOrderOfFirstArrival) {
    Rig rig;
    rig.script({{{searchAnswer(2, {10, 0, 0, 2}), searchAnswer(1, {10, 0, 0, 1})}, 3},
                {{searchAnswer(3, {10, 0, 0, 3}), searchAnswer(1, {10, 0, 0, 1}), searchAnswer(4, {10, 0, 0, 4})}, 0}});
    Session session(rig.services());
    const Inventory inventory = session.search({});
    EXPECT_EQ(macEndings(inventory), (std::vector<std::uint8_t>{2, 1, 3, 4}));
    // The loss of the first search stays on record, but the repeat lost nothing, so the result
    // counts as complete.
    EXPECT_EQ(inventory.lost, 3u);
    EXPECT_EQ(inventory.lostOnRepeat, 0u);
    EXPECT_FALSE(inventory.incomplete());
    // The finding is put on every terminal, even on 3 and 4, which were found by the repeat.
    for (const auto& t : inventory.terminals) EXPECT_TRUE(t.has(FindingKind::AnswersLost));
    EXPECT_EQ(rig.endpoints.count("broadcast"), 2u);
}

TEST(CommandSearch, NoLossMeansOneSearchAndLossAfterTheRepeatMeansIncomplete) {
    Rig rig;
    rig.script({{{searchAnswer(1, {10, 0, 0, 1})}, 0}});
    Session session(rig.services());
    const Inventory complete = session.search({});
    EXPECT_EQ(complete.terminals.size(), 1u);
    EXPECT_TRUE(complete.terminals[0].findings.empty());
    EXPECT_FALSE(complete.lostOnRepeat);
    EXPECT_EQ(rig.endpoints.count("broadcast"), 1u);

    // The same session searches again with a new script. Losing 5 answers and then 2 more leaves
    // the result incomplete, but the terminals from both rounds are kept.
    rig.script({{{searchAnswer(1, {10, 0, 0, 1})}, 5}, {{searchAnswer(2, {10, 0, 0, 2})}, 2}});
    const Inventory partial = session.search({});
    EXPECT_TRUE(partial.incomplete());
    EXPECT_EQ(macEndings(partial), (std::vector<std::uint8_t>{1, 2}));
}

TEST(CommandSearch, AMacThatAnsweredWithOtherSettingsIsNeverPicked) {
    Rig rig;
    // The second answer for MAC 1 comes from a host that claims another address: in the first
    // search, or only in the repeat.
    const std::vector<std::vector<std::pair<std::vector<protocol::Bytes>, std::uint64_t>>> scripts = {
        {{{searchAnswer(1, {10, 0, 0, 1}), searchAnswer(2, {10, 0, 0, 2}), searchAnswer(1, {10, 0, 0, 66})}, 0}},
        {{{searchAnswer(1, {10, 0, 0, 1}), searchAnswer(2, {10, 0, 0, 2})}, 1}, {{searchAnswer(1, {10, 0, 0, 66})}, 0}},
    };
    for (const auto& script : scripts) {
        rig.script(script);
        Session session(rig.services());
        const Inventory inventory = session.search({});
        // The pick still hands over the terminal along with the refusal, so that a caller can show
        // which answers disagree.
        const Pick conflicting = pickTerminal(inventory, macEnding(1));
        EXPECT_EQ(conflicting.kind, PickKind::AnsweredDifferently);
        ASSERT_TRUE(conflicting.terminal);
        EXPECT_EQ(conflicting.terminal->device.differingAnswers,
                  (std::vector<discovery::AnswerSource>{{"10.0.0.1", {10, 0, 0, 66}}}));
        // The conflict is held against MAC 1 alone: MAC 2 can still be picked, and MAC 9 never
        // answered.
        EXPECT_EQ(pickTerminal(inventory, macEnding(2)).kind, PickKind::Listed);
        EXPECT_EQ(pickTerminal(inventory, macEnding(9)).kind, PickKind::NotListed);
    }
}

// One session sends nearly the same settings again and again, and what differs is mainly the
// replies, so each result follows from them.
TEST(CommandChange, ValuesAreCheckedSentFromEveryAddressAndTheAnswersComeBackTyped) {
    Rig rig;
    rig.adapters.adapters = {adapter({{"10.0.0.1", "255.255.255.0"}}), adapter({{"10.0.1.1", "255.255.255.0"}})};
    Session session(rig.services());
    protocol::ConfigSettings settings;
    settings.mac = macEnding(1);
    // A last octet of 0 is refused, and the broadcast count below proves that the check comes
    // before anything is sent.
    settings.ipAddress = {10, 0, 0, 0};
    settings.subnetMask = {255, 255, 255, 0};
    ChangeOutcome refused = session.change(settings, "test", nullptr);
    EXPECT_EQ(refused.result(), ChangeResult::Refused);
    EXPECT_EQ(refused.sent.refused->setting, config::Setting::Ip);
    EXPECT_EQ(rig.endpoints.count("broadcast"), 0u);

    settings.ipAddress = {10, 0, 0, 7};
    rig.answer({acknowledgement(0x03)});
    const ChangeOutcome acknowledged = session.change(settings, "test", nullptr);
    EXPECT_EQ(acknowledged.result(), ChangeResult::Acknowledged);
    EXPECT_EQ(acknowledged.sent.sentFrom, (std::vector<std::string>{"10.0.0.1", "10.0.1.1"}));
    // Each of the two local addresses sends once and gets one acknowledgement back.
    EXPECT_EQ(acknowledged.acknowledgements.size(), 2u);
    EXPECT_EQ(rig.endpoints.count("broadcast 34 5051"), 2u); // gateway 0.0.0.0: short

    // A single 0xFE makes the change fail, even though 0x03 arrived with it.
    rig.answer({acknowledgement(0x03), acknowledgement(0xFE)});
    EXPECT_EQ(session.change(settings, "test", nullptr).result(), ChangeResult::Failed);
    rig.answer({});
    EXPECT_EQ(session.change(settings, "test", nullptr).result(), ChangeResult::NoAcknowledgement);

    // An endpoint error on the second address: the first send is still reported.
    rig.endpoints.failOn = "10.0.1.1: open";
    // The replies are still empty from the step before, so the one send that worked yields
    // NoAcknowledgement. The error is kept apart from the result, in sent.error.
    const ChangeOutcome halfway = session.change(settings, "test", nullptr);
    EXPECT_EQ(halfway.sent.sentFrom, std::vector<std::string>{"10.0.0.1"});
    EXPECT_TRUE(halfway.sent.error);
    EXPECT_EQ(halfway.result(), ChangeResult::NoAcknowledgement);
}

// The address and mask match and are left out. The reported gateway was never set, so it differs
// from 10.0.0.1.
TEST(CommandChange, VerificationNamesTheSettingsTheReportDoesNotShow) {
    protocol::DeviceRecord reported;
    reported.ipAddress = {10, 0, 0, 7};
    reported.subnetMask = {255, 255, 255, 0};
    reported.softwareIp = "old";
    protocol::ConfigSettings sent;
    sent.ipAddress = {10, 0, 0, 7};
    sent.subnetMask = {255, 255, 255, 0};
    sent.gateway = {10, 0, 0, 1};
    sent.softwareIp = "new";
    EXPECT_EQ(unverifiedSettings(reported, sent),
              (std::vector<config::Setting>{config::Setting::Gateway, config::Setting::SoftwareIp}));
    sent.gateway = {};
    EXPECT_TRUE(unverifiedSettings(reported, sent).empty()); // a short request carries neither
}

TEST(CycleLoss, EachRoundsLossIsAddedAndAnUntoldRoundMakesItUnknown) {
    RecordingEndpoint endpoint;
    RecordingPause pause;
    discovery::ReplyBuffer replies;
    ScriptedControls controls;
    const auto addresses = localAddresses({"10.0.0.1", "0.0.0.0", "10.0.1.1"});
    discovery::DiscoveryCycle cycle(endpoint, pause, replies);
    endpoint.lost = 4;
    cycle.run(addresses, controls);
    EXPECT_EQ(cycle.lostAnswers(), 8u);
    ASSERT_EQ(cycle.rounds().size(), 2u);
    EXPECT_EQ(cycle.rounds()[1].address, "10.0.1.1");
    // From here the endpoint cannot tell its loss. The sum must then be unknown, neither 0 nor the
    // 8 of the earlier run.
    endpoint.lost.reset();
    cycle.run(addresses, controls);
    EXPECT_EQ(cycle.lostAnswers(), std::nullopt);
}

} // namespace
} // namespace ombrix::session
