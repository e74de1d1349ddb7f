// A door's terminal replaced: which door and which new terminal, the six settings the door's row
// plans, and every reason to send nothing.
#include "files/batch_file.h"
#include "protocol/ipv4.h"
#include "protocol/mac_address.h"
#include "session/replacement.h"
#include "testkit/answers.h"
#include "testkit/scripted_probe.h"

#include <gtest/gtest.h>

namespace ombrix::session {
namespace {

using platform::NeighbourAnswer;
using Kind = ReplacementProblemKind;

const std::vector<platform::Adapter> Adapters = {{"eth0", {{{10, 51, 1, 1}, {255, 255, 255, 0}}}, {}}};
// The address new terminals report. It lies outside the PC's subnet, and two of them may hold it
// at once, so they are told apart by their MAC.
const protocol::Ipv4 Factory{192, 168, 1, 100};

// Takes the MAC from the same helper that makes the records, so mac(0x0A) equals both a record's
// MAC and the row 00 0E C6 00 00 0A of the site file.
protocol::MacAddress mac(std::uint8_t last) { return testing::deviceRecord(last, {}).mac; }

// Lists exactly the given terminals as having answered; a door whose MAC is not among them counts
// as silent. That is how a test lets a terminal die.
Inventory inventoryOf(const std::vector<protocol::DeviceRecord>& records) {
    std::vector<discovery::ListedDevice> devices;
    for (const auto& record : records) devices.push_back({record, {"10.51.1.1", record.ipAddress}, {}});
    return makeInventory(devices, nullptr, Adapters, 0, std::nullopt);
}

// Main entrance's terminal (0A) died; Back gate's (0B) answers; Side door's row plans only an
// address; two rows call themselves Stairs; the Annex lies on a subnet this PC is not on.
const std::string SiteFile = "mac,ip,mask,gateway,software_ip,software_port,terminal_id,name\n"
                             "00 0E C6 00 00 0A,10.51.1.10,255.255.255.0,10.51.1.254,10.51.1.5,5051,1,Main entrance\n"
                             "00 0E C6 00 00 0B,10.51.1.11,255.255.255.0,10.51.1.254,10.51.1.5,5051,2,Back gate\n"
                             "00 0E C6 00 00 0C,10.51.1.12,,,,,3,Side door\n"
                             "00 0E C6 00 00 0D,10.51.1.13,255.255.255.0,10.51.1.254,10.51.1.5,5051,4,Stairs\n"
                             "00 0E C6 00 00 0E,10.51.1.14,255.255.255.0,10.51.1.254,10.51.1.5,5051,5,Stairs\n"
                             "00 0E C6 00 00 0F,10.99.0.5,255.255.255.0,10.99.0.254,10.51.1.5,5051,6,Annex\n";

// Follows one replacement to the settings that would be sent: the door is found in the site file,
// its old terminal is silent in the inventory, the new one answered, and the probe then hears
// nobody at the door's address.
TEST(Replacement, TheDoorsSixSettingsGoToTheNewTerminal) {
    const auto site = files::readBatchFile(SiteFile).entries;
    // 0A is missing here, so the terminal of Main entrance is the one that died, while 51 answers
    // at the factory address.
    const auto inventory =
        inventoryOf({testing::deviceRecord(0x0B, {10, 51, 1, 11}), testing::deviceRecord(0x51, Factory)});
    testing::ScriptedProbe probe;
    // The choice is the door's name, its old MAC and the new terminal's MAC; the door is named by
    // either of the first two.
    const auto r = planReplacement({"Main entrance", std::nullopt, mac(0x51)}, site, inventory, Adapters, probe, {});
    // The message looks at the first problem only if there is one, since a plan can also be
    // unsendable without any. The checks below read the door and the plan, so the test must stop
    // here on failure.
    ASSERT_TRUE(r.mayBeSent()) << (r.problems.empty() ? "" : std::to_string(static_cast<int>(r.problems[0].kind)));
    EXPECT_EQ(r.door->mac, mac(0x0A));
    // Both sides were named by the caller, so nothing was proposed.
    EXPECT_FALSE(r.proposed);
    ASSERT_EQ(r.plan.changes.size(), 1u);
    const auto& sent = r.plan.changes.front().settings;
    // The MAC is the new terminal's while the rest comes from the old terminal's row; with the
    // row's own MAC the request would go to the dead terminal.
    EXPECT_EQ(sent.mac, mac(0x51));
    EXPECT_EQ(sent.ipAddress, (protocol::Ipv4{10, 51, 1, 10}));
    EXPECT_EQ(sent.gateway, (protocol::Ipv4{10, 51, 1, 254}));
    EXPECT_EQ(sent.terminalId, 1);
    // Checked before the second plan, which uses the same probe and would ask again.
    EXPECT_EQ(probe.asked, std::vector<std::string>{"10.51.1.10"}) << "the segment asked for the door's address alone";

    // Named by its old MAC, the same.
    EXPECT_TRUE(
        planReplacement({std::nullopt, mac(0x0A), mac(0x51)}, site, inventory, Adapters, probe, {}).mayBeSent());
}

TEST(Replacement, ThePairIsProposedOnlyWhenTheSiteOffersOne) {
    // Cuts the file just before the row of 0C, leaving the header and the rows of 0A and 0B. With
    // 0B answering, one door is missing.
    const auto site = files::readBatchFile(SiteFile.substr(0, SiteFile.find("00 0E C6 00 00 0C"))).entries;
    testing::ScriptedProbe probe;
    // An empty choice: one missing door and one unknown terminal make a single possible pair, 0A
    // replaced by 51.
    const auto one = planReplacement(
        {}, site, inventoryOf({testing::deviceRecord(0x0B, {10, 51, 1, 11}), testing::deviceRecord(0x51, Factory)}),
        Adapters, probe, {});
    EXPECT_TRUE(one.proposed);
    EXPECT_TRUE(one.mayBeSent());
    EXPECT_EQ(one.door->door.name, "Main entrance");
    EXPECT_EQ(one.with, mac(0x51));

    // A second unknown terminal makes the pair a guess, so both candidates are returned for the
    // user to choose from and nothing is planned.
    const auto two =
        planReplacement({}, site,
                        inventoryOf({testing::deviceRecord(0x0B, {10, 51, 1, 11}), testing::deviceRecord(0x51, Factory),
                                     testing::deviceRecord(0x52, Factory)}),
                        Adapters, probe, {});
    EXPECT_FALSE(two.proposed);
    ASSERT_EQ(two.problems.size(), 1u);
    EXPECT_EQ(two.problems[0].kind, Kind::NotNamed);
    EXPECT_EQ(two.missingDoors.size(), 1u);
    EXPECT_EQ(two.newTerminals, (std::vector<protocol::MacAddress>{mac(0x51), mac(0x52)}));
    EXPECT_TRUE(two.plan.changes.empty());
}

// Each case spoils one condition of a replacement that would otherwise go through. The door and
// terminals are judged first and the segment is asked last, which the check on the probe after the
// loop relies on.
TEST(Replacement, EveryDoubtSendsNothingAndSaysWhy) {
    const auto site = files::readBatchFile(SiteFile).entries;
    struct Case {
        const char* name;
        ReplacementChoice choice;
        std::vector<protocol::DeviceRecord> answered;
        // What the probe answers for an address, by its text. An empty map leaves it without
        // scripted answers.
        std::map<std::string, NeighbourAnswer> segment;
        Kind kind;
    };
    const auto b = testing::deviceRecord(0x0B, {10, 51, 1, 11});
    const auto n = testing::deviceRecord(0x51, Factory);
    // The first name is misspelt on purpose. An address counts as held both when a listed terminal
    // reports it and when some host answers for it, and one that cannot be asked about, as with
    // the Annex, is refused like one with no clear answer.
    const std::vector<Case> cases = {
        {"no such door", {"Mian entrance", std::nullopt, mac(0x51)}, {b, n}, {}, Kind::NoSuchDoor},
        {"no row of that MAC", {std::nullopt, mac(0x77), mac(0x51)}, {b, n}, {}, Kind::NoSuchDoor},
        {"two rows of that name", {"Stairs", std::nullopt, mac(0x51)}, {b, n}, {}, Kind::AmbiguousDoor},
        {"a door without the new terminal", {"Main entrance", std::nullopt, std::nullopt}, {b, n}, {}, Kind::NotNamed},
        {"the old terminal still answers", {"Back gate", std::nullopt, mac(0x51)}, {b, n}, {}, Kind::OldStillAnswers},
        {"the new terminal is a door already",
         {"Main entrance", std::nullopt, mac(0x0B)},
         {b, n},
         {},
         Kind::NewIsADoor},
        {"the new terminal did not answer",
         {"Main entrance", std::nullopt, mac(0x99)},
         {b, n},
         {},
         Kind::NewDidNotAnswer},
        {"the row lacks settings", {"Side door", std::nullopt, mac(0x51)}, {b, n}, {}, Kind::SettingsMissing},
        {"a terminal holds the address",
         {"Main entrance", std::nullopt, mac(0x51)},
         {b, n, testing::deviceRecord(0x33, {10, 51, 1, 10})},
         {},
         Kind::AddressHeld},
        {"a host answers for the address",
         {"Main entrance", std::nullopt, mac(0x51)},
         {b, n},
         {{"10.51.1.10", NeighbourAnswer::Answered}},
         Kind::AddressHeld},
        {"the segment cannot tell",
         {"Main entrance", std::nullopt, mac(0x51)},
         {b, n},
         {{"10.51.1.10", NeighbourAnswer::Unknown}},
         Kind::AddressUnknown},
        {"the door's address is on no subnet of this PC",
         {"Annex", std::nullopt, mac(0x51)},
         {b, n},
         {},
         Kind::AddressUnknown},
    };
    for (const auto& c : cases) {
        // A fresh probe for each case, so neither scripted answers nor recorded questions carry
        // over to the next.
        testing::ScriptedProbe probe;
        probe.answers = c.segment;
        const auto r = planReplacement(c.choice, site, inventoryOf(c.answered), Adapters, probe, {});
        ASSERT_FALSE(r.problems.empty()) << c.name;
        // Only the first problem is compared; a case may have further ones.
        EXPECT_EQ(r.problems.front().kind, c.kind) << c.name;
        EXPECT_FALSE(r.mayBeSent()) << c.name;
        EXPECT_TRUE(r.plan.changes.empty()) << c.name;
    }
    testing::ScriptedProbe probe;
    // The Side door row gives an address and a terminal id but leaves four cells empty. The new
    // terminal's own values are not used to fill them, so the missing settings are named instead.
    const auto missing =
        planReplacement({"Side door", std::nullopt, mac(0x51)}, site, inventoryOf({b, n}), Adapters, probe, {});
    using config::Setting;
    EXPECT_EQ(missing.problems.front().settings,
              (std::vector<Setting>{Setting::Mask, Setting::Gateway, Setting::SoftwareIp, Setting::SoftwarePort}));
    EXPECT_TRUE(probe.asked.empty()) << "nothing asked of a replacement refused already";
    const auto stairs =
        planReplacement({"Stairs", std::nullopt, mac(0x51)}, site, inventoryOf({b, n}), Adapters, probe, {});
    EXPECT_EQ(stairs.problems.front().lines, (std::vector<int>{5, 6}));
}

} // namespace
} // namespace ombrix::session
