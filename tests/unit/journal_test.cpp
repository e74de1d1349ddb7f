// The journal of changes on a real file in a folder of the test's own: what an entry holds, a
// torn last line, a folder that cannot be written, rotation; and the session writing an entry for
// every request that left, from the window's Alter and from values alike.
#include "journal/file_journal.h"
#include "journal/journal_entries.h"
#include "presenter/undo_offer.h"
#include "session/session.h"
#include "testkit/answers.h"
#include "testkit/doubles.h"
#include "testkit/recording_journal.h"
#include "testkit/recording_view.h"
#include "words/journal_report.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>

namespace ombrix::journal {
namespace {

namespace fs = std::filesystem;
using namespace ombrix::testing;

// Gives each test a folder path of its own, builds journals over it and removes it afterwards. A
// test writes entries through a FileJournal and then reads the files back by path, so what is
// checked is what reached the disk. Whatever the journal complains about lands in problems, which
// lets a test tell a silent success from a reported failure.
class JournalFolder : public ::testing::Test {
protected:
    // Only the path is chosen here and nothing creates it: the journal has to make the folder
    // itself, and one test puts a plain file in its place first. The random number keeps runs side
    // by side apart.
    JournalFolder()
        : folder(fs::temp_directory_path() / ("ombrix-journal-" + std::to_string(std::random_device{}()))) {}
    // remove_all takes a single file as well as a whole tree and accepts a path that does not
    // exist, so it suits the test that leaves no folder behind.
    ~JournalFolder() override { fs::remove_all(folder); }

    // The returned journal reports through this fixture, so it must not outlive the test. The
    // default limit of 1 << 20 bytes is 1 MiB, far above a handful of entries; the rotation test
    // passes a small limit instead.
    FileJournal journal(std::uintmax_t rotateAt = 1 << 20) {
        // The callback on the open file answers true for success, while fflush answers 0 for it,
        // hence the comparison.
        return FileJournal({folder, "PC-7", [](std::FILE* f) { return std::fflush(f) == 0; },
                            [this](const std::string& problem) { problems.push_back(problem); }, rotateAt});
    }
    static journal::ChangeRecord change(std::uint8_t macByte) {
        journal::ChangeRecord record;
        record.front = "window";
        record.before = deviceRecord(macByte, {10, 0, 0, 10});
        // One Latin-1 byte for the accented letter, which is not valid UTF-8 on its own. JSON text
        // must be UTF-8, so a journal that copied the bytes unchanged could not write this name.
        record.before->modelName = "Caf\xE9";
        // The record assigned above fills the optional, so reading through it is valid here. Both
        // sides must carry one MAC, as a change is about one terminal.
        record.after.mac = record.before->mac;
        record.after.ipAddress = {10, 0, 0, 77};
        record.after.subnetMask = {255, 255, 255, 0};
        record.after.gateway = {10, 0, 0, 1};
        record.after.softwareIp = "sw";
        record.after.softwarePort = 5051;
        record.after.terminalId = macByte;
        record.sentFrom = {"10.0.0.1", "10.0.1.1"};
        // One success beside two sending addresses, so a writer that counted the addresses instead
        // of the acknowledgements would be noticed.
        record.successes = 1;
        return record;
    }

    fs::path folder;
    // Filled by the callback handed to the journal, in the order of the reports; it stays empty
    // while writing works.
    std::vector<std::string> problems;
};

TEST_F(JournalFolder, AnEntryHoldsWhenWhereWhoBeforeAfterAndTheAnswer) {
    auto file = journal();
    file.recordChange(change(0x0A));
    // A verification goes into the same file as a line of its own after the change, which is why
    // two lines are expected below.
    file.recordVerification({"ombrix set", {0x00, 0x0E, 0xC6, 0x00, 0x00, 0x0A}, "verified"});
    const auto lines = readJournalLines(folder);
    ASSERT_EQ(lines.size(), 2u);
    const auto entry = nlohmann::json::parse(lines[0]);
    // The clock is the real one, so only the length is checked: 10 characters of date, the T, 8 of
    // time and the Z make 20.
    EXPECT_EQ(entry["time"].get<std::string>().size(), 20u); // 2026-12-15T15:24:44Z
    EXPECT_EQ(entry["pc"], "PC-7");
    EXPECT_EQ(entry["event"], "change");
    EXPECT_EQ(entry["mac"], "00 0E C6 00 00 0A");
    // The single byte E9 has become the two UTF-8 bytes C3 A9, the same letter in the encoding
    // JSON needs.
    EXPECT_EQ(entry["model"], "Caf\xC3\xA9");
    EXPECT_EQ(entry["before"]["ip"], "10.0.0.10");
    EXPECT_EQ(entry["after"]["ip"], "10.0.0.77");
    EXPECT_EQ(entry["sent_from"], (std::vector<std::string>{"10.0.0.1", "10.0.1.1"}));
    EXPECT_EQ(entry["acknowledgements"]["success"], 1);
    EXPECT_EQ(nlohmann::json::parse(lines[1])["result"], "verified");
    EXPECT_TRUE(problems.empty());
}

// A replacement is one entry: the new terminal's change, naming the door and its terminal before;
// `ombrix log` and the handover page say it in one line.
TEST_F(JournalFolder, AReplacementIsReadBackAsOne) {
    auto file = journal();
    // The entry is about the new terminal, 51, while the one it takes over from, 0A, appears only
    // in replaces.
    auto replacement = change(0x51);
    replacement.front = "ombrix replace";
    // The quotes in the door's name must be escaped in the JSON line and come back unchanged, in
    // the entry as well as in the report.
    replacement.replaces = journal::Replaced{{0x00, 0x0E, 0xC6, 0x00, 0x00, 0x0A}, "Main \"entrance\""};
    file.recordChange(replacement);
    // An ordinary change beside the replacement shows that the replacement's fields stay empty for
    // an entry that has none.
    file.recordChange(change(0x0B));
    const auto lines = readJournalLines(folder);
    const auto entries = journalEntries(lines, {});
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].replacedMac, "00 0E C6 00 00 0A");
    EXPECT_EQ(entries[0].replacedDoor, "Main \"entrance\"");
    EXPECT_TRUE(entries[1].replacedMac.empty());
    const auto report = words::journalReport(lines, {});
    // The column is looked up by its heading, so the test does not depend on the order of the
    // report's columns.
    const auto column = std::find(report.columns.begin(), report.columns.end(), "change") - report.columns.begin();
    const std::string said = report.rows[0][static_cast<std::size_t>(column)].text;
    // rfind with position 0 can match only at the start, so this checks a prefix. The bracket is
    // left open because the other changed settings may follow the address.
    EXPECT_EQ(
        said.rfind("Main \"entrance\": 00 0E C6 00 00 0A replaced by 00 0E C6 00 00 51 (ip 10.0.0.10 -> 10.0.0.77", 0),
        0u)
        << said;
    EXPECT_EQ(report.rows[1][static_cast<std::size_t>(column)].text.find("replaced"), std::string::npos);
}

TEST_F(JournalFolder, ATornLastLineIsSkippedAndTheNextEntryStillCounts) {
    auto file = journal();
    file.recordChange(change(0x0A));
    // What a write cut off in the middle leaves: no closing quote, no brace and no line end. The
    // temporary stream closes at the end of this statement, so the bytes are in the file before it
    // is read.
    std::ofstream(folder / "journal.jsonl", std::ios::app) << "{\"time\": \"2026-12-15T1";
    EXPECT_EQ(readJournalLines(folder).size(), 1u);
    // The new entry has to start on a line of its own. Appended straight after the torn text it
    // would form one unreadable line with it, and the count below would stay at 1.
    file.recordChange(change(0x0B));
    EXPECT_EQ(readJournalLines(folder).size(), 2u);
}

// The resident set's high-water mark since `resetPeak`, and the resident set now, in KiB (Linux);
// nullopt where the system does not tell.
std::optional<long> statusKib(const char* field) {
    // Where there is no such file the stream does not open, the first getline fails and the
    // function falls through to nullopt.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // The field is passed with its colon, so the rest of the line is blanks, a number and a
        // unit. stol skips the blanks and stops at the unit: "VmRSS:   5120 kB" gives 5120.
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
    }
    return std::nullopt;
}
// Writing 5 there makes the kernel start the high-water mark afresh. The flush forces the write
// while the stream can still report it, so a failed open and a refused write both give false.
bool resetPeak() { return static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5" << std::flush); }

// A line of megabytes (a torn write, a file filled by something else) is skipped and counted,
// never held whole; the entries around it still count.
TEST_F(JournalFolder, AnOverlongLineIsSkippedWithoutBeingHeldWhole) {
    auto file = journal();
    file.recordChange(change(0x0A));
    {
        // The inner block closes the stream before the journal appends again, so the long line is
        // complete on disk by then. Binary mode keeps the line end a single byte on every system.
        std::ofstream out(folder / "journal.jsonl", std::ios::binary | std::ios::app);
        // Twelve blocks of 1 MiB with no line end between them make one line of 12 MiB, while the
        // test itself holds only one block.
        const std::string block(1 << 20, 'x');
        for (int i = 0; i < 12; ++i) out << block;
        out << '\n';
    }
    file.recordChange(change(0x0B));
    // The order matters: the mark is reset first, the present size taken next, and the peak read
    // straight after the reading, so that the difference covers little but readJournal's own
    // memory.
    const bool measured = resetPeak();
    const auto before = statusKib("VmRSS:");
    const auto reading = readJournal(folder);
    const auto peak = statusKib("VmHWM:");
    EXPECT_EQ(reading.lines.size(), 2u);
    // Skipping is not silent: the long line is counted, so a caller can say that something in the
    // journal was not read.
    EXPECT_EQ(reading.unreadable, 1u);
    // Without all three measurements the memory check is left out; the two counts above are
    // checked on every system.
    if (measured && before && peak) {
        // 6 * 1024 KiB is 6 MiB, half the length of the line. Holding the line whole would add
        // about 12 MiB, and the gap leaves room for the allocator's own ups and downs.
        EXPECT_LT(*peak - *before, 6 * 1024) << "KiB more at the peak than before: the line was held";
    }
}

TEST_F(JournalFolder, AFolderThatCannotBeWrittenIsReportedOnceAndNeverThrows) {
    fs::create_directories(folder.parent_path());
    // A plain file under the folder's name makes it impossible to create the folder or open
    // anything inside it. Unlike removed permissions, this also holds for a user who may write
    // everywhere.
    std::ofstream(folder) << "a file where the folder should be";
    auto file = journal();
    EXPECT_NO_THROW(file.recordChange(change(0x0A)));
    EXPECT_NO_THROW(file.recordChange(change(0x0B)));
    // Two entries failed through the same journal but one problem was reported, so a long job does
    // not repeat the same complaint for every change.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("cannot be written"), std::string::npos);
    fs::remove(folder);
}

TEST_F(JournalFolder, AFullFileBecomesTheOlderOneAndReadingTakesBoth) {
    // 600 bytes is small enough for six entries to fill the file and force a rotation.
    auto file = journal(600);
    for (std::uint8_t mac = 1; mac <= 6; ++mac) file.recordChange(change(mac));
    EXPECT_TRUE(fs::exists(folder / "journal.1.jsonl"));
    // The bound is twice the limit rather than the limit itself, which leaves room for an entry
    // that carries the file past 600 bytes.
    EXPECT_LE(fs::file_size(folder / "journal.jsonl"), 1200u);
    const auto lines = readJournalLines(folder);
    // Only a lower bound, because how many of the six entries remain depends on their length and
    // on how often the file was rotated.
    ASSERT_GE(lines.size(), 2u);
    // The newest entry comes last, so the older file has to be read before the current one.
    EXPECT_EQ(nlohmann::json::parse(lines.back())["mac"], "00 0E C6 00 00 06");
}

// Drives a whole session: start lists a terminal, pickRow puts its settings in the view, and alter
// sends the edited copy and hands the outcome to the recording journal. One endpoint serves both
// addresses, so its answers must be replaced between the search and the change.
TEST(SessionJournal, EveryRequestThatLeftIsRecordedWithItsAnswers) {
    RecordingEndpoint endpoint;
    FixedAdapterListing adapters;
    // Two adapters with one address each give the session two addresses to send from.
    adapters.adapters = {adapter({{"10.0.0.1", "255.255.255.0"}}), adapter({{"10.0.1.1", "255.255.255.0"}})};
    // Set before start, because row 1 picked below is the terminal this answer describes.
    endpoint.answers = {searchAnswer(0xA1, {10, 0, 0, 10})};
    RecordingPause pause;
    RecordingUrlOpener opener;
    RecordingView view;
    RecordingJournal journal;
    // The last argument drops whatever function it is given, so work the session hands to it does
    // not run in this test.
    session::Session session({{adapters, pause, opener, {}, &journal}, &endpoint}, view, [](std::function<void()>) {});
    session.start();
    session.pickRow(1);
    // A copy taken after the row was picked, so it holds the terminal's present settings and only
    // the edited one differs.
    auto fields = view.fields;
    fields.ip[3] = "77";
    // From here on the endpoint answers with an acknowledgement instead of a search answer.
    endpoint.answers = {acknowledgement(0x03)};
    session.alter(fields);
    ASSERT_EQ(journal.changes.size(), 1u);
    const auto& entry = journal.changes[0];
    EXPECT_EQ(entry.front, "window");
    // Asserted rather than expected, since the next check reads through the optional.
    ASSERT_TRUE(entry.before);
    EXPECT_EQ(entry.before->ipAddress, (protocol::Ipv4{10, 0, 0, 10}));
    EXPECT_EQ(entry.after.ipAddress, (protocol::Ipv4{10, 0, 0, 77}));
    EXPECT_EQ(entry.sentFrom, (std::vector<std::string>{"10.0.0.1", "10.0.1.1"}));
    EXPECT_EQ(entry.successes, 2u); // one acknowledgement in each address's wait

    // Refused fields send nothing and record nothing; a round cut short records what left.
    fields.mask[0] = "0";
    // Picking the row again does not repair the mask, because the edited fields are a local copy.
    session.pickRow(1);
    session.alter(fields);
    EXPECT_EQ(journal.changes.size(), 1u);
    session.pickRow(1);
    // The fields are taken from the view afresh; the local copy still holds the mask that was
    // refused.
    fields = view.fields;
    fields.ip[3] = "78";
    endpoint.failOn = "open 10.0.1.1";
    session.alter(fields);
    ASSERT_EQ(journal.changes.size(), 2u);
    EXPECT_EQ(journal.changes[1].sentFrom, std::vector<std::string>{"10.0.0.1"});
    EXPECT_TRUE(journal.changes[1].error);
}

// A start for --since is a UTC date or date and time, checked whole; what is taken compares with
// the entries' times as the moment it names.
TEST(JournalSince, OnlyARealUtcDateOrTimeIsTaken) {
    // An accepted text comes back as precise as it was given, without its Z. The refused ones each
    // break one rule: 2026 is no leap year although 2028 is, hour 24 and minute 60 do not exist, a
    // blank is no T, a day needs two digits, and a sign is no digit even where a number reader
    // would take it.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"2026-12-15", "2026-12-15"},
        {"2026-12-15T09:30", "2026-12-15T09:30"},
        {"2026-12-15T09:30:15Z", "2026-12-15T09:30:15"},
        {"2028-02-29", "2028-02-29"},
        {"yesterday", std::nullopt},
        {"2026-13-45", std::nullopt},
        {"2026-02-29", std::nullopt},
        {"2026-12-15T24:00", std::nullopt},
        {"2026-12-15T09:60", std::nullopt},
        {"2026-12-15 09:30", std::nullopt},
        {"1", std::nullopt},
        {"", std::nullopt},
        {"2026-12-1", std::nullopt},
        {"+026-12-15", std::nullopt},
    };
    for (const auto& [text, taken] : cases) EXPECT_EQ(readSince(text), taken) << text;

    // One entry a second before half past nine, one exactly on it and one exactly at the next
    // midnight, so that both starts below fall on an entry.
    const std::vector<std::string> lines = {
        R"({"time":"2026-12-15T09:29:59Z","event":"change","mac":"00 0E C6 00 00 0A"})",
        R"({"time":"2026-12-15T09:30:00Z","event":"change","mac":"00 0E C6 00 00 0A"})",
        R"({"time":"2026-12-16T00:00:00Z","event":"change","mac":"00 0E C6 00 00 0A"})"};
    // The start itself counts: 09:30 takes the entry of 09:30:00 and the one after it, and leaves
    // out 09:29:59.
    EXPECT_EQ(journalEntries(lines, {readSince("2026-12-15T09:30Z"), std::nullopt}).size(), 2u);
    // A bare date means its midnight, so the entry of 00:00:00 on that day is still taken.
    EXPECT_EQ(journalEntries(lines, {readSince("2026-12-16"), std::nullopt}).size(), 1u);
}

// What an undo may put back: changes that left, not undos, not undone already, and never an
// entry whose MAC cannot be read (it was taken for 00 00 00 00 00 00 and planned as such).
// "Undo last change" on a grid row: offered, naming what will be sent, only while the terminal
// reports what the change left; refused with the reason otherwise.
TEST_F(JournalFolder, TheWindowsUndoIsOfferedWhileTheTerminalReportsWhatTheChangeLeft) {
    auto file = journal();
    file.recordChange(change(0x0A));
    // The window's offer on a search that finds the terminal reporting `record`.
    const auto offerUndo = [&file](const protocol::MacAddress& mac, const protocol::DeviceRecord& record) {
        // The search is passed as a function, so the test decides what the terminal reports now,
        // while the journal supplies what the change left.
        const auto offer = session::offerUndo(&file, presenter::undoChoiceOf(mac), [&] {
            return std::optional(
                session::makeInventory({{record, {"10.0.0.1", record.ipAddress}, {}}}, nullptr, {}, 0, std::nullopt));
        });
        return presenter::undoQuestion(offer, mac);
    };
    const protocol::MacAddress mac{0x00, 0x0E, 0xC6, 0x00, 0x00, 0x0A};

    const auto offered = offerUndo(mac, deviceRecord(0x0A, {10, 0, 0, 77}));
    // The message is built only when the assertion fails, which is when refusal has a first line
    // to show.
    ASSERT_TRUE(offered.refusal.empty()) << offered.refusal.front();
    ASSERT_EQ(offered.plan.changes.size(), 1u);
    EXPECT_EQ(offered.plan.changes[0].settings.ipAddress, (protocol::Ipv4{10, 0, 0, 10}));
    EXPECT_EQ(offered.plan.changes[0].undoes.size(), 1u) << "journalled as the undo of that entry";
    ASSERT_GE(offered.question.size(), 2u);
    EXPECT_NE(offered.question[0].find("is sent to 00 0E C6 00 00 0A"), std::string::npos) << offered.question[0];
    EXPECT_NE(offered.question[1].find("00 0E C6 00 00 0A"), std::string::npos);
    // Looks for the line on the address with the present value before the arrow and the former one
    // in it. An address that is not found gives npos, the largest position, so the comparison then
    // fails as it should.
    bool namesTheAddress = false;
    for (const auto& line : offered.question)
        namesTheAddress |= line.starts_with("  ip ") && line.find("10.0.0.77") < line.find("->") &&
                           line.find("10.0.0.10") != std::string::npos;
    EXPECT_TRUE(namesTheAddress) << "the box says what will be sent:\n" << ::testing::PrintToString(offered.question);

    // The journal holds one change of 0A, from .10 to .77. A terminal at .99 was changed again
    // since, one at .10 is back already, and 0B has no entry at all.
    const struct {
        protocol::MacAddress mac;
        protocol::DeviceRecord reported;
        std::string why;
    } refused[] = {
        {mac, deviceRecord(0x0A, {10, 0, 0, 99}), "no longer as the change"},
        {mac, deviceRecord(0x0A, {10, 0, 0, 10}), "reports its settings from before already"},
        {{0x00, 0x0E, 0xC6, 0x00, 0x00, 0x0B}, deviceRecord(0x0B, {10, 0, 0, 77}), "nothing to undo"},
    };
    for (const auto& c : refused) {
        const auto offer = offerUndo(c.mac, c.reported);
        // Asserted because the next line reads the first refusal. An empty question goes with it,
        // so there is nothing for the user to confirm.
        ASSERT_FALSE(offer.refusal.empty()) << c.why;
        EXPECT_NE(offer.refusal.front().find(c.why), std::string::npos) << offer.refusal.front();
        EXPECT_TRUE(offer.question.empty()) << c.why;
    }
}

TEST(UndoableChanges, OnlySentChangesOfReadableTerminalsNotUndoneAlready) {
    // Only the 09:00 entry qualifies. The 09:01 one has no readable MAC, 09:02 is undone by 09:03,
    // which is itself an undo, 09:04 left from no address and 09:05 is no change. The two raw
    // strings of 09:03 join into one line because no comma stands between them.
    const std::vector<std::string> lines = {
        R"({"time":"2026-12-15T09:00:00Z","event":"change","mac":"00 0E C6 00 00 0A","sent_from":["10.51.1.1"]})",
        R"({"time":"2026-12-15T09:01:00Z","event":"change","mac":"not a mac","sent_from":["10.51.1.1"]})",
        R"({"time":"2026-12-15T09:02:00Z","event":"change","mac":"00 0E C6 00 00 0B","sent_from":["10.51.1.1"]})",
        R"({"time":"2026-12-15T09:03:00Z","event":"change","mac":"00 0E C6 00 00 0B","sent_from":["10.51.1.1"],)"
        R"("undoes":["2026-12-15T09:02:00Z"]})",
        R"({"time":"2026-12-15T09:04:00Z","event":"change","mac":"00 0E C6 00 00 0C","sent_from":[]})",
        R"({"time":"2026-12-15T09:05:00Z","event":"verification","mac":"00 0E C6 00 00 0A"})"};
    const auto undoable = undoableChanges(lines, {});
    ASSERT_EQ(undoable.changes.size(), 1u);
    EXPECT_EQ(undoable.changes[0].time, "2026-12-15T09:00:00Z");
    EXPECT_EQ(undoable.changes[0].mac, (protocol::MacAddress{0x00, 0x0E, 0xC6, 0x00, 0x00, 0x0A}));
    // The entry with the unreadable MAC is counted rather than dropped silently; the others were
    // left out for reasons that are not errors.
    EXPECT_EQ(undoable.unreadable, 1u);
}

TEST(UndoableChanges, TheNewestFewUnlessATimeIsGiven) {
    std::vector<std::string> lines;
    // Four entries a minute apart, oldest first as in a journal. The minute is appended after a
    // fixed 0, so this form works for up to ten entries.
    for (int minute = 0; minute < 4; ++minute) {
        lines.push_back(R"({"time":"2026-12-15T09:0)" + std::to_string(minute) +
                        R"(:00Z","event":"change","mac":"00 0E C6 00 00 0A","sent_from":["10.51.1.1"]})");
    }
    // Without a time, last counts back from the newest entry: 2 gives 09:02 and 09:03, and 9 gives
    // the four there are. With a time, last plays no part: since 09:01 with last 1 still gives
    // three.
    const struct {
        std::optional<std::string> since;
        std::size_t last;
        std::vector<std::string> times;
    } cases[] = {
        {std::nullopt, 1, {"2026-12-15T09:03:00Z"}},
        {std::nullopt, 2, {"2026-12-15T09:02:00Z", "2026-12-15T09:03:00Z"}},
        {std::nullopt,
         9,
         {"2026-12-15T09:00:00Z", "2026-12-15T09:01:00Z", "2026-12-15T09:02:00Z", "2026-12-15T09:03:00Z"}},
        {"2026-12-15T09:01", 1, {"2026-12-15T09:01:00Z", "2026-12-15T09:02:00Z", "2026-12-15T09:03:00Z"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> times;
        // The loop binds to a member of the returned value, which keeps the whole temporary alive
        // until the loop ends.
        for (const auto& change : undoableChanges(lines, {c.since, std::nullopt}, c.last).changes)
            times.push_back(change.time);
        EXPECT_EQ(times, c.times) << c.since.value_or("no time") << ", last " << c.last;
    }
}

// `undo` without a choice puts back the last job whole: every change of the newest undoable
// change's job that is not undone already, whoever else wrote between them.
TEST(UndoableChanges, TheLastJobIsEveryChangeThatCarriesItsName) {
    // Builds one journal line. An empty job leaves the key out altogether, and extra has to bring
    // its own leading comma because it is put in just before the closing brace.
    const auto change = [](const char* time, const char* mac, const char* job, const char* extra = "") {
        std::string line = std::string(R"({"time":")") + time + R"(","front":"ombrix apply","event":"change","mac":")" +
                           mac + R"(","sent_from":["10.51.1.1"])";
        if (*job) line += std::string(R"(,"job":")") + job + "\"";
        return line + extra + "}";
    };
    // In the first case the newest undoable change is 09:13 of j1, so 09:10 and 09:12 come with it
    // while old and other stay. In the second 09:20 is itself an undo, which makes 09:11 the
    // newest, and 09:10 is left out as undone. The last case holds nothing but an undo.
    const struct {
        const char* what;
        std::vector<std::string> lines;
        std::vector<std::string> times;
    } cases[] = {
        {"a job of three, another PC's change between its lines",
         {change("09:00", "00 0E C6 00 00 01", "old"), change("09:10", "00 0E C6 00 00 0A", "j1"),
          change("09:11", "00 0E C6 00 00 0F", "other"), change("09:12", "00 0E C6 00 00 0B", "j1"),
          change("09:13", "00 0E C6 00 00 0C", "j1")},
         {"09:10", "09:12", "09:13"}},
        {"one of the job put back already by an undo of its terminal",
         {change("09:10", "00 0E C6 00 00 0A", "j1"), change("09:11", "00 0E C6 00 00 0B", "j1"),
          change("09:20", "00 0E C6 00 00 0A", "u1", R"(,"undoes":["09:10"])")},
         {"09:11"}},
        {"an entry without a job is a job of its own",
         {change("09:10", "00 0E C6 00 00 0A", ""), change("09:11", "00 0E C6 00 00 0B", "")},
         {"09:11"}},
        {"nothing undoable", {change("09:10", "00 0E C6 00 00 0A", "u1", R"(,"undoes":["09:00"])")}, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> times;
        const auto job = lastChangeJob(c.lines);
        for (const auto& each : job.changes) times.push_back(each.time);
        EXPECT_EQ(times, c.times) << c.what;
        // With nothing to undo there is no job whose front could be compared.
        if (!c.times.empty()) {
            EXPECT_EQ(job.front, "ombrix apply") << c.what;
        }
    }
}

} // namespace
} // namespace ombrix::journal
