// Commissioning: which addresses of a range new terminals get and why others are passed over,
// which terminals are taken when none are named, and what an undo puts back or refuses.
#include "presenter/assignment_offer.h"
#include "protocol/ipv4.h"
#include "protocol/mac_address.h"
#include "session/address_assignment.h"
#include "session/undo_plan.h"
#include "testkit/answers.h"
#include "testkit/scripted_probe.h"
#include "words/assignment_words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace ombrix::session {
namespace {

using platform::NeighbourAnswer;
using protocol::Ipv4;

const std::vector<platform::Adapter> Adapters = {{"eth0", {{{10, 51, 1, 1}, {255, 255, 255, 0}}}, {}}};
// Lies outside the adapter's subnet. Two or more records given this address count as sharing it,
// which is what gets terminals chosen when none are named.
const Ipv4 Factory{192, 168, 1, 100};

using testing::ScriptedProbe;

Inventory inventoryOf(const std::vector<protocol::DeviceRecord>& records) {
    std::vector<discovery::ListedDevice> devices;
    for (const auto& record : records) devices.push_back({record, {"10.51.1.1", record.ipAddress}, {}});
    return makeInventory(devices, nullptr, Adapters, 0, std::nullopt);
}

// Yields the same MAC that deviceRecord gives a record with this last byte, so mac(3) names the
// terminal listed from deviceRecord(3, ...). The record's address plays no part.
protocol::MacAddress mac(std::uint8_t last) { return testing::deviceRecord(last, {}).mac; }

// Keeps the order of the entries, so position i belongs to entries[i].mac. The address is
// dereferenced unchecked: an entry must carry an Ip setting.
std::vector<std::string> addressesGiven(const AddressAssignment& assignment) {
    std::vector<std::string> given;
    for (const auto& entry : assignment.entries) {
        given.push_back(config::valueText(*entry.given[config::Setting::Ip]));
    }
    return given;
}

// Keeps the order in which the addresses were ruled out and turns each into dotted text, so a test
// can compare the whole walk through a range with literals.
std::vector<std::pair<std::string, PassedOver>> passedOver(const AddressAssignment& assignment) {
    std::vector<std::pair<std::string, PassedOver>> passed;
    for (const auto& p : assignment.passed) passed.emplace_back(protocol::ipv4Text(p.address), p.why);
    return passed;
}

TEST(AddressAssignment, EachTerminalGetsTheNextAddressNothingClaims) {
    const auto inventory = inventoryOf({testing::deviceRecord(1, Factory), testing::deviceRecord(2, Factory),
                                        testing::deviceRecord(3, Factory), testing::deviceRecord(9, {10, 51, 1, 4})});
    ScriptedProbe probe;
    probe.answers = {{"10.51.1.6", NeighbourAnswer::Answered}, {"10.51.1.8", NeighbourAnswer::Unknown}};
    AssignRequest request{{{10, 51, 1, 0}, {10, 51, 1, 255}}, {255, 255, 255, 0}, {10, 51, 1, 3}, {}, {}};
    request.terminals = terminalsToAssign(inventory, {});
    // Terminal 7 is not in the inventory, yet its planned address is still reserved.
    request.planned = {{mac(7), {10, 51, 1, 5}}};
    const auto assignment = assignAddresses(request, inventory, Adapters, probe);

    // Walking up from .0: .2 goes to terminal 1, .3 to .6 are claimed in four different ways, .7
    // goes to terminal 2, .8 could not be determined, and .9 goes to terminal 3.
    EXPECT_EQ(addressesGiven(assignment), (std::vector<std::string>{"10.51.1.2", "10.51.1.7", "10.51.1.9"}));
    EXPECT_EQ(assignment.entries[0].mac, mac(1)) << "in MAC order";
    EXPECT_EQ(assignment.entries[2].mac, mac(3));
    using enum PassedOver;
    // The list ends at .8 because the walk stops once the third terminal has .9. The edge address
    // .255 is in the range too but is not reported.
    EXPECT_EQ(passedOver(assignment), (std::vector<std::pair<std::string, PassedOver>>{
                                          {"10.51.1.0", SubnetEdge},
                                          {"10.51.1.1", OwnAddress},
                                          {"10.51.1.3", Gateway},
                                          {"10.51.1.4", Terminal},
                                          {"10.51.1.5", Planned},
                                          {"10.51.1.6", Answered},
                                          {"10.51.1.8", ProbeFailed},
                                      }));
    EXPECT_EQ(assignment.withoutAddress, 0u);
    // Claims known from the request, the inventory and the adapters are checked before the probe,
    // so these five addresses cost no question on the network.
    for (const auto& address : {"10.51.1.0", "10.51.1.1", "10.51.1.3", "10.51.1.4", "10.51.1.5"}) {
        EXPECT_EQ(std::count(probe.asked.begin(), probe.asked.end(), address), 0) << address << " was ruled out first";
    }
    // Three terminals need three addresses and a batch may hold eight spare ones, so at most 11
    // addresses are asked although the range holds 256.
    EXPECT_LE(probe.asked.size(), 3u + 8u) << "asks only a few more than it needs";
    const auto& first = assignment.entries[0].given;
    EXPECT_EQ(config::valueText(*first[config::Setting::Mask]), "255.255.255.0");
    EXPECT_EQ(config::valueText(*first[config::Setting::Gateway]), "10.51.1.3");
    EXPECT_FALSE(first[config::Setting::SoftwareIp]) << "the rest stay as the terminal has them";
}

// A laptop's first adapter (Wi-Fi off, Bluetooth) is listed without an address: it holds no subnet.
TEST(AddressAssignment, TheMaskIsThatOfThePcsSubnetHoldingTheRangeNeverOfAnAdapterWithoutAddress) {
    const std::vector<platform::Adapter> laptop = {{"wlan0", {}, {}},
                                                   {"eth0", {{{10, 62, 2, 1}, {255, 255, 0, 0}}}, {}}};
    EXPECT_EQ(subnetMaskFor({10, 62, 2, 29}, laptop), (Ipv4{255, 255, 0, 0}));
    EXPECT_EQ(subnetMaskFor({172, 16, 0, 1}, laptop), std::nullopt);
    EXPECT_FALSE(inAnySubnet({172, 16, 0, 1}, laptop));
}

// One terminal named twice (its MAC written two ways) gets one address.
TEST(AddressAssignment, ATerminalNamedTwiceGetsOneAddress) {
    const auto inventory = inventoryOf({testing::deviceRecord(1, Factory), testing::deviceRecord(2, Factory)});
    AssignRequest request{{{10, 51, 1, 20}, {10, 51, 1, 29}}, {255, 255, 255, 0}, {10, 51, 1, 254}, {}, {}};
    // name() drops a MAC it already holds and keeps the order of first mention, so the third call
    // changes nothing.
    for (const auto& named : {mac(1), mac(2), mac(1)}) request.name(named);
    EXPECT_EQ(request.terminals, (std::vector<protocol::MacAddress>{mac(1), mac(2)}));
    ScriptedProbe probe;
    // Pushing straight into the list goes round the check in name(), so assignAddresses has to
    // cope with the repeat itself.
    request.terminals.push_back(mac(1)); // a list made otherwise
    const auto assignment = assignAddresses(request, inventory, Adapters, probe);
    EXPECT_EQ(addressesGiven(assignment), (std::vector<std::string>{"10.51.1.20", "10.51.1.21"}));
    // The repeated MAC is not counted as a terminal that went without an address either.
    EXPECT_EQ(assignment.withoutAddress, 0u);
}

TEST(AddressAssignment, AnAddressThatCannotBeAskedIsNeverTakenAsFree) {
    const auto inventory = inventoryOf({testing::deviceRecord(1, Factory), testing::deviceRecord(2, Factory)});
    ScriptedProbe probe;
    // The three addresses are in none of the PC's subnets, so a neighbour request could not reach
    // them. They are ruled out as Unprobeable before the probe is used, and the one named terminal
    // is counted in withoutAddress.
    AssignRequest request{{{10, 60, 0, 1}, {10, 60, 0, 3}}, {255, 255, 255, 0}, {0, 0, 0, 0}, {mac(1)}, {}};
    const auto offSubnet = assignAddresses(request, inventory, Adapters, probe);
    EXPECT_TRUE(offSubnet.entries.empty());
    EXPECT_EQ(offSubnet.withoutAddress, 1u);
    EXPECT_EQ(offSubnet.passed.size(), 3u);
    for (const auto& passed : offSubnet.passed) EXPECT_EQ(passed.why, PassedOver::Unprobeable);
    EXPECT_TRUE(probe.asked.empty());

    // The walk gives .250 to terminal 1, finds .251 to .254 answering and ends at .255, the
    // subnet's edge. Terminal 2 is left over, while the address already given stays in the result.
    request.range = {{10, 51, 1, 250}, {10, 51, 1, 255}};
    request.terminals = {mac(1), mac(2)};
    probe.answers = {{"10.51.1.251", NeighbourAnswer::Answered},
                     {"10.51.1.252", NeighbourAnswer::Answered},
                     {"10.51.1.253", NeighbourAnswer::Answered},
                     {"10.51.1.254", NeighbourAnswer::Answered}};
    const auto ranOut = assignAddresses(request, inventory, Adapters, probe);
    EXPECT_EQ(addressesGiven(ranOut), (std::vector<std::string>{"10.51.1.250"}));
    EXPECT_EQ(ranOut.withoutAddress, 1u) << "the range ran out";
    // A system that cannot ask at all (Wine has no SendARP): one batch is asked, nothing is free.
    class NoAsking final : public platform::NeighbourProbe {
    public:
        // Counts addresses, not calls, so the expectation below measures how much of the range was
        // asked about.
        std::size_t asked = 0;
        std::vector<platform::NeighbourResult> probe(const std::vector<Ipv4>& addresses) override {
            asked += addresses.size();
            std::vector<platform::NeighbourResult> results;
            for (const auto& address : addresses)
                results.push_back({address, NeighbourAnswer::Unknown, "not supported"});
            return results;
        }
    } cannotAsk;
    // The range offers 253 addresses for the two terminals still in the request. The first batch
    // holds the two needed and eight spare; as every answer in it is Unknown, a further batch
    // would tell no more, and the walk ends after 10.
    request.range = {{10, 51, 1, 2}, {10, 51, 1, 254}};
    const auto unasked = assignAddresses(request, inventory, Adapters, cannotAsk);
    EXPECT_TRUE(unasked.entries.empty());
    EXPECT_EQ(unasked.withoutAddress, 2u);
    EXPECT_EQ(cannotAsk.asked, 2u + 8u) << "stops after the first batch it could tell nothing of";
}

// The whole plan every front shows: nothing to send is said, and so is a range that runs out; a
// plan that may be sent carries one change per terminal.
TEST(AddressAssignment, ThePlanIsRefusedWithNoTerminalOrTooShortARangeAndOtherwiseGivesEachItsChange) {
    ScriptedProbe probe;
    const AssignRequest tidy{{{10, 51, 1, 20}, {10, 51, 1, 30}}, {255, 255, 255, 0}, {10, 51, 1, 254}, {}, {}};
    // Terminal 1 is alone at the factory address, so nothing is shared and nobody is picked. The
    // choice goes by sharing, not by whether an address fits the PC's subnet.
    const auto alone = inventoryOf({testing::deviceRecord(1, Factory), testing::deviceRecord(2, {10, 51, 1, 40})});
    const auto none = planAssignment(tidy, {}, alone, Adapters, probe, {});
    EXPECT_EQ(none.refusal, AssignRefusal::NoTerminals);
    // Checked before the plans below use the same probe, since they do ask.
    EXPECT_TRUE(probe.asked.empty()) << "nothing to give: the segment is not asked";

    const auto box = inventoryOf(
        {testing::deviceRecord(1, Factory), testing::deviceRecord(2, Factory), testing::deviceRecord(3, Factory)});
    AssignRequest short_ = tidy;
    // Two addresses for three terminals. The assignment still reports the one that went without,
    // but the plan holds no change at all: a range that runs out does not lead to part of the box
    // being sent.
    short_.range = {{10, 51, 1, 20}, {10, 51, 1, 21}};
    const auto ranOut = planAssignment(short_, {}, box, Adapters, probe, {});
    EXPECT_EQ(ranOut.refusal, AssignRefusal::RangeTooShort);
    EXPECT_EQ(ranOut.assignment.withoutAddress, 1u);
    EXPECT_TRUE(ranOut.plan.changes.empty()) << "nothing planned to send";

    const auto planned = planAssignment(tidy, {}, box, Adapters, probe, {});
    ASSERT_FALSE(planned.refusal);
    // The request passed in named no terminals and is const. The returned copy holds the ones
    // chosen from the inventory, so a caller can see for whom the plan was made.
    EXPECT_EQ(planned.request.terminals, (std::vector<protocol::MacAddress>{mac(1), mac(2), mac(3)}));
    ASSERT_EQ(planned.plan.changes.size(), 3u);
    EXPECT_EQ(planned.plan.changes[2].settings.mac, mac(3));
    // With nothing answering, addresses follow MAC order from the start of the range: .20, .21,
    // then .22 for terminal 3.
    EXPECT_EQ(planned.plan.changes[2].settings.ipAddress, (Ipv4{10, 51, 1, 22}));
}

// The window's "Give addresses...": offered when terminals share an address, the mask proposed
// from the PC's subnet, the plan shown before anything is sent, and a refusal that says why.
TEST(AddressAssignment, TheWindowsDialogShowsThePlanOrWhyNothingCanBeSent) {
    const auto box = inventoryOf(
        {testing::deviceRecord(1, Factory), testing::deviceRecord(2, Factory), testing::deviceRecord(3, Factory)});
    EXPECT_TRUE(presenter::addressesShared(box));
    // One terminal at the factory address shares it with nobody, so the offer is not made.
    EXPECT_FALSE(presenter::addressesShared(inventoryOf({testing::deviceRecord(1, Factory)})));
    EXPECT_EQ(presenter::proposedMask("10.51.1.20", Adapters), "255.255.255.0");
    EXPECT_EQ(presenter::proposedMask("10.60.0.1", Adapters), "") << "no subnet of the PC holds it";

    ScriptedProbe probe;
    const presenter::AddressFields fields{"10.51.1.20", "10.51.1.30", "10.51.1.254", ""};
    const auto offer = presenter::offerAssignment(fields, box, Adapters, probe);
    // The message is evaluated only when the assertion fails, that is when refusal has a line, so
    // front() is not called on an empty list.
    ASSERT_TRUE(offer.refusal.empty()) << offer.refusal.front();
    ASSERT_EQ(offer.changes.changes.size(), 3u);
    // The whole plan is flattened to text so the checks below do not depend on which line or
    // column holds a value. They look for terminal 3 and the third address of the range.
    const std::string plan = ::testing::PrintToString(offer.plan);
    EXPECT_NE(plan.find("00 0E C6 00 00 03"), std::string::npos) << plan;
    EXPECT_NE(plan.find("10.51.1.22"), std::string::npos) << plan;

    // Each row pairs the fields with a fragment of the expected message, not the whole wording.
    // The last row offers .20 and .21 to three terminals, hence 1 of the 3 without an address.
    const struct {
        presenter::AddressFields fields;
        std::string why;
    } refused[] = {
        {{"10.51.1.20", "10.51.1.30", "10.51.1.x", ""}, "Gateway \"10.51.1.x\" is not an address"},
        {{"10.51.1.30", "10.51.1.20", "10.51.1.254", ""}, "ends before it starts"},
        {{"10.60.0.1", "10.60.0.9", "0.0.0.0", ""}, "no subnet of this PC holds the range"},
        {{"10.51.1.20", "10.51.1.21", "10.51.1.254", "255.255.255.0"}, "no free address for 1 of the 3"},
    };
    for (const auto& c : refused) {
        const auto refusal = presenter::offerAssignment(c.fields, box, Adapters, probe);
        // A refusal must leave nothing that could be sent, whatever the reason for it.
        EXPECT_TRUE(refusal.changes.changes.empty()) << c.why;
        ASSERT_FALSE(refusal.refusal.empty()) << c.why;
        std::string said;
        for (const auto& line : refusal.refusal) said += line + '\n';
        EXPECT_NE(said.find(c.why), std::string::npos) << said;
    }
}

// With a site file open, the window plans as `assign --expect` does: a door at its planned
// address stays, even when a second unit answers with that address, and an address the file plans
// for another door is passed over, though that door did not answer.
TEST(AddressAssignment, TheWindowsDialogPlansWithTheOpenSiteFile) {
    const Ipv4 entrance{10, 51, 1, 10};
    const auto units = inventoryOf({testing::deviceRecord(1, entrance), testing::deviceRecord(2, entrance)});
    BatchEntry mainEntrance{1, mac(1), {}, {"Main entrance", "", ""}};
    mainEntrance.given[config::Setting::Ip] = entrance;
    BatchEntry goodsIn{2, mac(3), {}, {"Goods in", "", ""}};
    goodsIn.given[config::Setting::Ip] = Ipv4{10, 51, 1, 30};
    const std::vector<BatchEntry> site = {mainEntrance, goodsIn};

    ScriptedProbe probe;
    const presenter::AddressFields fields{"10.51.1.30", "10.51.1.40", "10.51.1.254", ""};
    const auto offer = presenter::offerAssignment(fields, units, Adapters, probe, site);
    ASSERT_TRUE(offer.refusal.empty()) << offer.refusal.front();
    // Both units report .10, but terminal 1 is planned there, so only terminal 2 moves. The range
    // starts at .30, which is reserved for terminal 3, so terminal 2 gets .31.
    ASSERT_EQ(offer.changes.changes.size(), 1u) << ::testing::PrintToString(offer.plan);
    EXPECT_EQ(offer.changes.changes[0].settings.mac, mac(2)) << "the door at its planned address stays";
    EXPECT_EQ(offer.changes.changes[0].settings.ipAddress, (Ipv4{10, 51, 1, 31})) << "planned for Goods in";
    EXPECT_EQ(std::count(probe.asked.begin(), probe.asked.end(), "10.51.1.30"), 0);
    EXPECT_TRUE(presenter::addressesShared(units, site)) << "the second unit still needs an address";
    // The only unit listed is where the file plans it. The other entry of the file did not answer
    // and does not count as needing an address.
    EXPECT_FALSE(presenter::addressesShared(inventoryOf({testing::deviceRecord(1, entrance)}), site));
}

// Factory terminals on two segments: a terminal is offered an address of the range only when it
// answered through the PC's address in the range's subnet; the others are named and left out.
TEST(AddressAssignment, ATerminalSeenOnlyFromAnotherSegmentIsLeftOutAndNamed) {
    const std::vector<platform::Adapter> twoSegments = {{"eth0", {{{10, 51, 1, 1}, {255, 255, 255, 0}}}, {}},
                                                        {"eth1", {{{10, 51, 2, 1}, {255, 255, 255, 0}}}, {}}};
    discovery::ListedDevice first{testing::deviceRecord(1, Factory), {"10.51.1.1", Factory}, {}};
    discovery::ListedDevice second{testing::deviceRecord(2, Factory), {"10.51.2.1", Factory}, {}};
    discovery::ListedDevice both{testing::deviceRecord(3, Factory), {"10.51.2.1", Factory}, {}};
    both.alsoAnsweredThrough("10.51.1.1");
    const auto inventory = makeInventory({first, second, both}, nullptr, twoSegments, 0, std::nullopt);

    ScriptedProbe probe;
    const AssignRequest segmentOne{{{10, 51, 1, 30}, {10, 51, 1, 40}}, {255, 255, 255, 0}, {10, 51, 1, 254}, {}, {}};
    const auto planned = planAssignment(segmentOne, {}, inventory, twoSegments, probe, {});
    ASSERT_FALSE(planned.refusal);
    // All three share the factory address and would be chosen by that rule. The path check then
    // moves terminal 2 into elsewhere and leaves 1 and 3 to be served.
    EXPECT_EQ(planned.request.terminals, (std::vector<protocol::MacAddress>{mac(1), mac(3)}));
    ASSERT_EQ(planned.elsewhere.size(), 1u);
    EXPECT_EQ(planned.elsewhere[0].mac, mac(2));
    EXPECT_EQ(words::elsewhereLines(planned),
              std::vector<std::string>{"00 0E C6 00 00 02 is left out: it answered only through 10.51.2.1, outside the "
                                       "range's subnet; give it an address of its own segment"});

    // Named on the command line, it is left out all the same; alone, nothing is sent.
    AssignRequest named = segmentOne;
    named.name(mac(2));
    const auto alone = planAssignment(named, {}, inventory, twoSegments, probe, {});
    // Kept apart from NoTerminals: a terminal was asked for, but none remained once those of other
    // segments were taken out.
    EXPECT_EQ(alone.refusal, AssignRefusal::OnlyElsewhere);
    EXPECT_TRUE(alone.plan.changes.empty());
}

TEST(AddressAssignment, WithoutNamesTheSiteFilesUnaddressedTerminalsThenTheSharingOnes) {
    const auto inventory =
        inventoryOf({testing::deviceRecord(1, Factory), testing::deviceRecord(2, Factory),
                     testing::deviceRecord(5, {10, 51, 1, 40}), testing::deviceRecord(6, {10, 51, 1, 41})});
    BatchEntry planned{2, mac(6), {}, {}};
    planned.given[config::Setting::Ip] = Ipv4{10, 51, 1, 60};
    // Four kinds of entry: 5 listed without a planned address, 6 with one, 8 not listed, and 2
    // listed, unplanned and also sharing the factory address.
    const std::vector<BatchEntry> site = {{1, mac(5), {}, {}}, planned, {3, mac(8), {}, {}}, {4, mac(2), {}, {}}};
    // The file gives 5 and 2 in its order, then sharing adds 1. Terminal 2 qualifies both ways but
    // appears once. Terminal 6 is skipped although it reports .41 and not its planned .60.
    EXPECT_EQ(terminalsToAssign(inventory, site), (std::vector<protocol::MacAddress>{mac(5), mac(2), mac(1)}))
        << "the file's order for its own; a silent one and one with a planned address are left out";
    // Entries without an Ip setting add nothing to the map, so just terminal 6 reserves an
    // address.
    EXPECT_EQ(plannedAddresses(site), (std::map<protocol::MacAddress, Ipv4>{{mac(6), {10, 51, 1, 60}}}));
}

// A new terminal (or a forged answer) on the address the site file plans for a terminal that has
// it: the newcomer moves, the terminal where it belongs stays.
TEST(AddressAssignment, ATerminalAtItsPlannedAddressStaysWhenAnotherSharesIt) {
    const auto inventory =
        inventoryOf({testing::deviceRecord(6, {10, 51, 1, 60}), testing::deviceRecord(9, {10, 51, 1, 60})});
    BatchEntry planned{1, mac(6), {}, {}};
    planned.given[config::Setting::Ip] = Ipv4{10, 51, 1, 60};
    // Sharing alone would pick both terminals. The plan for terminal 6 settles which of the two
    // keeps .60.
    EXPECT_EQ(terminalsToAssign(inventory, {planned}), (std::vector<protocol::MacAddress>{mac(9)}));
}

// Serves for both sides of a journalled change, so that what was found before and what was left
// after have the same form as what the inventory reports.
protocol::ConfigSettings settingsOf(const protocol::DeviceRecord& record) { return protocol::settingsReported(record); }

TEST(UndoPlan, PutsBackWhatTheOldestChangeFoundWhileTheTerminalReportsWhatTheNewestLeft) {
    const auto factory = testing::deviceRecord(1, Factory);
    auto first = factory;
    first.ipAddress = {10, 51, 1, 15};
    auto second = first;
    second.terminalId = 40;
    auto other = testing::deviceRecord(2, {10, 51, 1, 16});
    auto otherBefore = other;
    otherBefore.ipAddress = Factory;
    auto third = testing::deviceRecord(3, {10, 51, 1, 17});

    // Each change holds its time, the terminal, the settings found before and the settings left.
    // T1 and T3 form a chain for one terminal: T3 starts from what T1 left. T4 left what it found.
    const std::vector<journal::JournalledChange> changes = {
        {"T1", factory.mac, settingsOf(factory), settingsOf(first)},
        {"T2", other.mac, settingsOf(otherBefore), settingsOf(other)},
        {"T3", factory.mac, settingsOf(first), settingsOf(second)},
        {"T4", third.mac, settingsOf(third), settingsOf(third)},
    };
    // Terminal 1 reports what T3 left, so the chain can be undone in one step back to the state
    // before T1, skipping the state between the two.
    const auto plan = planUndo(changes, inventoryOf({second, other, third}));
    ASSERT_TRUE(plan.problems.empty());
    ASSERT_EQ(plan.entries.size(), 2u);
    // T2 is the newest change of terminal 2 and T3 that of terminal 1, so terminal 2 comes first
    // although the journal starts with terminal 1.
    EXPECT_EQ(plan.entries[0].mac, other.mac) << "in the order of each terminal's newest change";
    EXPECT_EQ(plan.entries[1].mac, factory.mac);
    EXPECT_EQ(plan.entries[1].undoes, (std::vector<std::string>{"T1", "T3"}));
    // Lays the undo's settings over what the terminal reports now. The address changed in T1 and
    // the terminal ID changed in T3, so both have to return for the result to equal the factory
    // record.
    const auto sent = settingsForChange(factory.mac, &second, plan.entries[1].given);
    ASSERT_TRUE(sent);
    EXPECT_EQ(*sent, settingsOf(factory)) << "all six as they were before the first change";
    EXPECT_EQ(plan.alreadyBefore, (std::vector<protocol::MacAddress>{third.mac}));
}

TEST(UndoPlan, RefusesWhatNoLongerReportsTheChangeOrHasNothingToPutBack) {
    const auto before = testing::deviceRecord(1, Factory);
    auto after = before;
    after.ipAddress = {10, 51, 1, 15};
    auto movedSince = after;
    movedSince.ipAddress = {10, 51, 1, 99};
    const auto gone = testing::deviceRecord(4, {10, 51, 1, 18});
    // One reason to refuse per change: terminal 1 now reports .99 and not the .15 it was left
    // with, T2 has no record of the settings before it, and the terminal of T3 is not in the
    // inventory.
    const std::vector<journal::JournalledChange> changes = {
        {"T1", before.mac, settingsOf(before), settingsOf(after)},
        {"T2", mac(2), std::nullopt, settingsOf(testing::deviceRecord(2, {10, 51, 1, 16}))},
        {"T3", gone.mac, settingsOf(before), settingsOf(gone)},
    };
    const auto plan = planUndo(changes, inventoryOf({movedSince}));
    EXPECT_TRUE(plan.entries.empty());
    ASSERT_EQ(plan.problems.size(), 3u);
    EXPECT_EQ(plan.problems[0].kind, UndoProblemKind::NotAsLeft);
    EXPECT_EQ(plan.problems[0].verification.kind, VerificationKind::Differs);
    EXPECT_EQ(plan.problems[0].verification.setting, config::Setting::Ip);
    // Terminal 2 is not listed either, but the lack of earlier settings is what gets reported.
    EXPECT_EQ(plan.problems[1].kind, UndoProblemKind::NothingBefore);
    EXPECT_EQ(plan.problems[1].time, "T2");
    EXPECT_EQ(plan.problems[2].verification.kind, VerificationKind::NotListed);
}

// A short change (address and mask only), then another PC's change of the software settings: an
// undo would have sent all six back and undone the other PC's change with it.
TEST(UndoPlan, RefusesWhenASettingTheChangeDidNotCarryChangedSince) {
    const auto before = testing::deviceRecord(1, Factory);
    auto after = before;
    after.ipAddress = {10, 51, 1, 15};
    after.subnetMask = {255, 255, 0, 0};
    auto shortRequest = settingsOf(after);
    shortRequest.gateway = {0, 0, 0, 0};
    auto otherPc = after;
    otherPc.softwareIp = "srv-2";
    otherPc.softwarePort = 6000;
    const std::vector<journal::JournalledChange> changes = {{"T1", before.mac, settingsOf(before), shortRequest}};
    const auto refused = planUndo(changes, inventoryOf({otherPc}));
    EXPECT_TRUE(refused.entries.empty());
    ASSERT_EQ(refused.problems.size(), 1u);
    // Address and mask are still as the change left them, so this is not NotAsLeft. The problem
    // names only the two settings that differ, not the ones the undo would restore.
    EXPECT_EQ(refused.problems[0].kind, UndoProblemKind::ChangedSince);
    EXPECT_EQ(refused.problems[0].settings,
              (std::vector<config::Setting>{config::Setting::SoftwareIp, config::Setting::SoftwarePort}));

    // Untouched since, the same undo puts back the address and mask.
    const auto undone = planUndo(changes, inventoryOf({after}));
    EXPECT_TRUE(undone.problems.empty());
    ASSERT_EQ(undone.entries.size(), 1u);
    // The terminal kept its own gateway and software settings through the short change, so
    // restoring address and mask is enough to equal the full earlier settings.
    EXPECT_EQ(settingsForChange(before.mac, &after, undone.entries[0].given), settingsOf(before));
}

// Before the change the gateway was 0.0.0.0: the undo's request would be a short one, which can
// put back neither the gateway nor the software settings the change set. Said, not "already so".
TEST(UndoPlan, SaysWhatAGatewayOfNoneBeforeCannotPutBack) {
    auto before = testing::deviceRecord(1, {10, 51, 1, 15});
    before.gateway = {0, 0, 0, 0};
    auto after = before;
    after.gateway = {10, 51, 1, 254};
    after.softwareIp = "srv-2";
    after.softwarePort = 6000;
    const std::vector<journal::JournalledChange> changes = {{"T1", before.mac, settingsOf(before), settingsOf(after)}};
    const auto plan = planUndo(changes, inventoryOf({after}));
    EXPECT_TRUE(plan.alreadyBefore.empty()) << "it still reports what the change left";
    // Nothing is planned even in part. The three settings that changed are listed as the problem;
    // the address is not among them because before and after both have .15.
    EXPECT_TRUE(plan.entries.empty());
    ASSERT_EQ(plan.problems.size(), 1u);
    EXPECT_EQ(plan.problems[0].kind, UndoProblemKind::CannotPutBack);
    EXPECT_EQ(plan.problems[0].settings,
              (std::vector<config::Setting>{config::Setting::Gateway, config::Setting::SoftwareIp,
                                            config::Setting::SoftwarePort}));
}

} // namespace
} // namespace ombrix::session

namespace ombrix::session {
namespace {

// The range of assign, read once, with the setting's grammar for its addresses.
TEST(AddressRangeReading, BothFormsAndEveryWayToGetThemWrong) {
    using protocol::Ipv4;
    // The defaults let a refused row state just its text and problem. The mask stays unset for the
    // first-last form, since only a prefix tells one.
    struct Case {
        const char* text;
        std::optional<RangeProblem> problem;
        Ipv4 first{}, last{};
        std::optional<Ipv4> mask{};
    };
    const Case cases[] = {
        {"10.51.1.15-10.51.1.40", std::nullopt, {10, 51, 1, 15}, {10, 51, 1, 40}},
        {"10.51.1.50/24", std::nullopt, {10, 51, 1, 50}, {10, 51, 1, 254}, Ipv4{255, 255, 255, 0}},
        {"10.62.2.29/16", std::nullopt, {10, 62, 2, 29}, {10, 62, 255, 254}, Ipv4{255, 255, 0, 0}},
        {"10.51.1.50/8", RangeProblem::PrefixOutOfRange},
        {"10.51.1.50/", RangeProblem::NotAPrefix},
        {"10.51.1.50/2x", RangeProblem::NotAPrefix},
        {"10.51.1.40-10.51.1.15", RangeProblem::EndsBeforeStart},
        {"10.0.0.1-10.2.0.1", RangeProblem::TooLong},
        {"0x0A.51.1.15-10.51.1.40", RangeProblem::NotARange},
        {" 10.51.1.15-10.51.1.40", RangeProblem::NotARange},
        {"10.51.1.15", RangeProblem::NotARange},
    };
    for (const auto& c : cases) {
        const RangeReading read = readAddressRange(c.text);
        EXPECT_EQ(read.problem, c.problem) << c.text;
        // A refused text has no range to compare, and its row holds only the default addresses.
        if (c.problem) continue;
        EXPECT_EQ(read.range.first, c.first) << c.text;
        EXPECT_EQ(read.range.last, c.last) << c.text;
        EXPECT_EQ(read.mask, c.mask) << c.text;
    }
}

} // namespace
} // namespace ombrix::session
