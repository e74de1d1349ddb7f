// What the field does to the record and the lists: a host spraying answers, journals of the
// wrong shape, depth or kind, writers racing around the rotation, a user folder with non-ASCII
// letters.
#include "files/replaced_file.h"
#include "files/report_writer.h"
#include "journal/file_journal.h"
#include "pages/handover_page.h"
#include "testkit/answers.h"
#include "words/inventory_report.h"
#include "words/journal_report.h"
#include "words/site_marks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <random>
#include <sstream>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace ombrix {
namespace {

// 2,000 answers from one host on one IP, each with its own MAC (1 MB of UDP).
session::Inventory sprayedInventory() {
    // A fixed seed gives the same MACs on every run, so the sizes measured below do not vary.
    std::mt19937 random(7);
    std::vector<discovery::ListedDevice> devices;
    for (int i = 0; i < 2000; ++i) {
        auto record = testing::deviceRecord(0, {10, 51, 1, 66});
        for (auto& byte : record.mac) byte = static_cast<std::uint8_t>(random());
        devices.push_back({record, {"10.51.1.1", record.ipAddress}, {}});
    }
    return session::makeInventory(devices, nullptr, {{"eth0", {{{10, 51, 1, 1}, {255, 255, 255, 0}}}, {}}}, 0,
                                  std::nullopt);
}

// Naming all others in each row would take 2,000 * 1,999 MACs of 17 characters, about 68 MB. The
// limits below leave room for growth by row but not for that.
TEST(SharedAddressSpray, FindingsGrowWithTheTerminalsNotTheirSquare) {
    const auto report = words::inventoryReport(sprayedInventory());
    std::ostringstream csv, json, page;
    files::writeReport(csv, report, files::Format::Csv);
    files::writeReport(json, report, files::Format::Json);
    pages::Handover handover;
    handover.terminals = report;
    pages::writeHandoverPage(page, handover);
    // Each row names the count and the first few others, so 2,000 rows stay well under 1 MB each.
    EXPECT_LT(csv.str().size(), 1'000'000u);
    EXPECT_LT(json.str().size(), 1'500'000u);
    EXPECT_LT(page.str().size(), 1'500'000u);
    const std::string first = report.warnings.front().front();
    EXPECT_NE(first.find("IP address 10.51.1.66 is also used by "), std::string::npos) << first;
    // A terminal has 1,999 others on its address; three are named, which leaves 1,996.
    EXPECT_NE(first.find(" and 1996 more"), std::string::npos) << first;
}

namespace fs = std::filesystem;

// Each test works in its own folder under the system's temporary one. The random number in the
// name keeps test programs running side by side apart, and the destructor removes the folder with
// all its content.
class FieldJournal : public ::testing::Test {
protected:
    FieldJournal() : folder(fs::temp_directory_path() / ("ombrix-field-" + std::to_string(std::random_device{}()))) {
        fs::create_directories(folder);
    }
    ~FieldJournal() override { fs::remove_all(folder); }
    // Every call makes a new journal on the same folder, so two calls behave like two separate
    // writers that share nothing but the files. The default limit is 1 << 20 = 1,048,576 bytes.
    journal::FileJournal journal(std::uintmax_t rotateAt = 1 << 20) {
        return journal::FileJournal({folder, "PC", nullptr, nullptr, rotateAt});
    }
    // The settings after are derived from the record before, since these tests count lines and do
    // not look at what was changed. The MAC byte tells the writers apart.
    static journal::ChangeRecord change(std::uint8_t macByte) {
        journal::ChangeRecord record;
        record.front = "ombrix set";
        record.before = testing::deviceRecord(macByte, {10, 0, 0, 10});
        record.after = protocol::settingsReported(*record.before);
        return record;
    }
    // Writes past the journal's own code, as a foreign hand would. The temporary stream closes at
    // the end of the statement, so the line is in the file before the next step.
    void appendRaw(const std::string& line) { std::ofstream(folder / "journal.jsonl", std::ios::app) << line << '\n'; }
    fs::path folder;
};

TEST_F(FieldJournal, EntriesOfTheWrongShapeDepthOrLengthAreSkippedAndCounted) {
    journal().recordChange(change(0x0A));
    // Valid JSON with a known event, but a text stands where the acknowledgements need another
    // type. The next line does the same with a list and a number.
    appendRaw(R"({"time":"2026-12-15T10:00:00Z","event":"change","mac":"00 0E C6 00 00 0B",)"
              R"("acknowledgements":{"success":"yes"}})");
    appendRaw(R"({"time":"2026-12-15T10:00:00Z","event":"change","mac":"00 0E C6 00 00 0C","before":[],"after":1})");
    // 80,000 nested lists could exhaust the stack of a parser that calls itself for each level, so
    // the line has to be refused before that.
    appendRaw(std::string(80'000, '[') + std::string(80'000, ']'));
    appendRaw(R"({"time":"2026-12-15T10:00:00Z","event":"verification","mac":"x","result":")" +
              std::string(70'000, 'x') + R"("})");
    // A good entry after the bad ones shows that reading goes on past them instead of stopping at
    // the first.
    journal().recordVerification({"ombrix set", {0, 0x0E, 0xC6, 0, 0, 0x0A}, "verified"});
    const auto lines = journal::readJournalLines(folder);
    EXPECT_EQ(lines.size(), 2u);
    files::Report report;
    // The lines that were let through must also suit the report, which reads their fields.
    EXPECT_NO_THROW(report = words::journalReport(lines, {}));
    EXPECT_EQ(report.rows.size(), 2u);
    // The four raw lines, each counted once.
    EXPECT_EQ(journal::readJournal(folder).unreadable, 4u);
}

TEST_F(FieldJournal, TwoWritersAroundTheRotationLoseNothing) {
    constexpr std::uintmax_t RotateAt = 4096;
    std::size_t written = 0;
    // The existence is tested first because file_size throws for a missing file. The loop ends as
    // soon as the limit is reached, so the next write is the one that rotates.
    while (!fs::exists(folder / "journal.jsonl") || fs::file_size(folder / "journal.jsonl") < RotateAt) {
        journal(RotateAt).recordChange(change(1));
        ++written;
    }
    // The first writer is held between its size check and its rename while a second one writes.
    std::future<void> second;
    journal::JournalPlace place{folder, "PC", nullptr, nullptr, RotateAt};
    place.beforeRotation = [&] {
        // Starts the second writer once only, should the hook run again.
        if (second.valid()) return;
        second = std::async(std::launch::async, [&] { journal(RotateAt).recordChange(change(2)); });
        // A limited wait, because the first writer holds the lock here: waiting without end would
        // leave each writer waiting for the other.
        second.wait_for(std::chrono::seconds(1)); // under the lock it waits for the first
    };
    journal::FileJournal(place).recordChange(change(3));
    // Proves that the hook ran and a rotation took place; without one the count below would say
    // nothing about the race.
    ASSERT_TRUE(second.valid());
    second.wait();
    const auto reading = journal::readJournal(folder);
    // The lines from the loop plus one from each of the two writers. Reading has to cover the
    // rotated file as well, or the earlier lines would be missing.
    EXPECT_EQ(reading.lines.size(), written + 2);
    EXPECT_EQ(reading.unreadable, 0u);
}

TEST_F(FieldJournal, TwoWritersAtOnceKeepEveryLineWhole) {
    constexpr int Each = 300;
    // A new journal for every line makes the two threads compete for the file 300 times each, not
    // just once.
    auto write = [this](std::uint8_t mac) {
        for (int i = 0; i < Each; ++i) journal().recordChange(change(mac));
    };
    // The explicit policy forces real threads; the default one may put the work off until wait,
    // and the writers would then run one after the other.
    auto a = std::async(std::launch::async, write, 1);
    auto b = std::async(std::launch::async, write, 2);
    a.wait();
    b.wait();
    const auto reading = journal::readJournal(folder);
    EXPECT_EQ(reading.lines.size(), 2u * Each);
    EXPECT_EQ(reading.unreadable, 0u);
}

TEST_F(FieldJournal, AUserFolderWithAnyLettersIsWritten) {
    // The u8 literal is read as UTF-8 on every platform, where a plain one would go through the
    // code page on Windows. The folder does not exist yet, so the journal has to create it too.
    const fs::path foreign = folder / fs::path(u8"J\u00fcrgen \u03a9\u03bc\u03ad\u03b3\u03b1");
    std::vector<std::string> problems;
    journal::FileJournal written({foreign, "PC", nullptr, [&](const std::string& p) { problems.push_back(p); }});
    written.recordChange(change(1));
    // The message is evaluated only if the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(journal::readJournal(foreign).lines.size(), 1u);
}

// Binary mode keeps line ends as they are. A file that cannot be opened gives an empty string.
std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(FieldJournal, TwoFilesThatBelongTogetherArePutInPlaceBothOrNeither) {
    std::ofstream(folder / "terminals.csv") << "old";
    fs::create_directories(folder / "changes.csv"); // cannot take a file
    files::ReplacedFile first(folder / "terminals.csv");
    files::ReplacedFile second(folder / "changes.csv");
    first.stream() << "new";
    second.stream() << "new";
    std::string why;
    // The first file could be replaced without trouble; it must stay "old" because its partner
    // cannot be.
    EXPECT_FALSE(files::commitBoth(first, second, why));
    EXPECT_NE(why.find("a folder has that name"), std::string::npos) << why;
    EXPECT_EQ(contentOf(folder / "terminals.csv"), "old");
}

#ifndef _WIN32
void writeWhole(const fs::path& path, const std::string& text) {
    files::ReplacedFile file(path);
    file.stream() << text;
    std::string why;
    EXPECT_TRUE(file.commit(why)) << why;
}

TEST_F(FieldJournal, TheFileBesideTheTargetFollowsNoLinkAndALinkedTargetKeepsItsLink) {
    // A link planted where a fixed NAME.part would have been: never truncated through.
    std::ofstream(folder / "victim") << "keep";
    // The name is already taken by the link, and the write must succeed all the same.
    fs::create_symlink(folder / "victim", folder / "list.csv.part");
    writeWhole(folder / "list.csv", "list");
    EXPECT_EQ(contentOf(folder / "victim"), "keep");
    EXPECT_EQ(contentOf(folder / "list.csv"), "list");
    // A chosen name that is a link: the file it points to is replaced, the link stays.
    std::ofstream(folder / "real.csv") << "old";
    fs::create_symlink(folder / "real.csv", folder / "linked.csv");
    writeWhole(folder / "linked.csv", "new");
    // Renaming the new file onto the link itself would turn it into a plain file and leave
    // real.csv with the old text.
    EXPECT_TRUE(fs::is_symlink(folder / "linked.csv"));
    EXPECT_EQ(contentOf(folder / "real.csv"), "new");
}

TEST_F(FieldJournal, AFifoInTheJournalsPlaceIsNotRead) {
    ASSERT_EQ(mkfifo((folder / "journal.jsonl").c_str(), 0600), 0);
    // Opening a FIFO for reading blocks until someone opens it for writing, which nobody does
    // here. Reading on a second thread lets the test notice that after five seconds.
    auto reading = std::async(std::launch::async, [this] { return journal::readJournal(folder); });
    ASSERT_EQ(reading.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "the reader hangs on a FIFO";
    EXPECT_TRUE(reading.get().lines.empty());
}
#endif

} // namespace
} // namespace ombrix
