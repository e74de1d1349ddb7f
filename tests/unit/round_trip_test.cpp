// Whatever the writers write, the readers read back to the same value: the CSV of a search (as
// scan writes it and the windows save it), its guard and quoting, and the clipboard's copy.
#include "config/setting_table.h"
#include "files/batch_file.h"
#include "files/csv_file.h"
#include "files/formats.h"
#include "files/replaced_file.h"
#include "files/report_writer.h"
#include "files/site_doors.h"
#include "journal/file_journal.h"
#include "presenter/list_export.h"
#include "testkit/answers.h"
#include "text/shown_text.h"
#include "words/inventory_report.h"
#include "words/plan_words.h"
#include "words/site_marks.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace ombrix::cli {
namespace {

// A path of this run's own in the temporary folder: the trees' unit tests run side by side.
std::filesystem::path ownTempPath(const std::string& name) {
    // The number is drawn anew on each call, so a caller must keep the path; asking twice for one
    // name gives two paths.
    return std::filesystem::temp_directory_path() / (std::to_string(std::random_device{}()) + "-" + name);
}

using namespace ombrix::text;
using namespace ombrix::files;
using namespace ombrix::words;

using session::BatchPlan;
using session::planBatch;
using session::settingsForChange;
using Texts = std::vector<std::string>;

// The file's bytes, the file closed again (Windows removes no open file).
std::string fileBytes(const std::filesystem::path& path) {
    // Binary mode keeps carriage returns as they are on disk; text mode on Windows would hide the
    // line ends that a test here checks.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Writes one header and one row holding the given cells. The writer adds a warnings column of its
// own, which the callers have to allow for.
std::string csvOf(const Texts& cells) {
    Report report;
    for (std::size_t i = 0; i < cells.size(); ++i) report.columns.push_back("c" + std::to_string(i));
    std::vector<Cell> row;
    for (const auto& cell : cells) row.push_back(textCell(cell));
    report.rows.push_back(row);
    std::ostringstream out;
    writeCsv(out, report);
    return out.str();
}

// The way back from csvOf: parse, take the guards off and drop the added column, so that the
// result can be compared with the cells put in.
Texts readBack(const std::string& csv) {
    const CsvText read = readCsv(csv);
    EXPECT_TRUE(read.problems.empty()) << csv;
    // Returning here keeps the access to the second record within range. ASSERT cannot be used, as
    // it returns nothing from a function that must return a value.
    if (read.records.size() != 2) {
        ADD_FAILURE() << "not one header and one row: " << csv;
        return {};
    }
    Texts cells;
    for (const auto& field : read.records[1].fields) cells.push_back(withoutFormulaGuard(field));
    // The last field is the writer's own warnings column and not one of the cells put in.
    cells.pop_back(); // warnings
    return cells;
}

TEST(CsvRoundTrip, TheGuardComesOffExactlyWhereItWasPut) {
    // The hard ones are texts that already start with an apostrophe. '+1 must come back as '+1 and
    // not as +1, so the writer has to guard it too, and the reader may take off only one
    // apostrophe.
    const Texts cells = {"'+1", "'",  "''", "\r=2+2", "\n=2+2", "=1",   " =1", "  +1",
                         "-",   "@x", "\t", "\r",     "a\r\nb", "a\rb", "x'",  ""};
    EXPECT_EQ(readBack(csvOf(cells)), cells) << csvOf(cells);
}

TEST(CsvRoundTrip, EveryLocalesSeparatorIsQuotedAndLeadingFormulasGuarded) {
    struct Case {
        const char* text;
        const char* written;
    };
    // The guard goes on before the quotes do: a blank and =1 becomes an apostrophe, the blank and
    // =1, all inside quotes. Semicolon and tab are quoted like the comma because some locales
    // separate cells with them, and a blank at either end is quoted as well.
    const std::vector<Case> cases = {
        {"a;b", "\"a;b\""},  {"a\tb", "\"a\tb\""}, {"a,b", "\"a,b\""}, {" x", "\" x\""}, {"x ", "\"x \""},
        {" =1", "\"' =1\""}, {"'+1", "''+1"},      {"plain", "plain"}, {"=1", "'=1"},    {"a\"b", "\"a\"\"b\""},
    };
    for (const auto& c : cases) {
        const std::string csv = csvOf({c.text});
        // No text here holds a line end, so the first one closes the header and the rest is the
        // row. The comma at its end stands before the empty warnings cell.
        EXPECT_EQ(csv.substr(csv.find('\n') + 1), std::string(c.written) + ",\n") << c.text;
    }
}

TEST(CsvRoundTrip, RowsOfSeparatorsOnlyAreBlankAndProblemsAreBounded) {
    // Spreadsheets may leave rows of bare separators; they must count neither as entries nor as
    // problems.
    const BatchFile blankRows = readBatchFile("mac,ip\n,\n00:0E:C6:00:00:0A,10.51.1.7\n,\n");
    EXPECT_TRUE(blankRows.problems.empty()) << blankRows.problems.front();
    EXPECT_EQ(blankRows.entries.size(), 1u);

    // x0 to x4999 are no MACs, so every row is one problem.
    std::string bad = "mac,ip\n";
    for (int i = 0; i < 5000; ++i) {
        bad += 'x';
        bad += std::to_string(i);
        bad += ",10.51.1.1\n";
    }
    const BatchFile many = readBatchFile(bad);
    // The first 20 problems are kept in words and the rest only counted: 20 + 4980 = 5000. A wrong
    // file thus gives a short message that still tells how much is wrong.
    EXPECT_EQ(many.problems.size(), 20u);
    EXPECT_EQ(many.moreProblems, 4980u);

    // The same bound for a single header line with over a million empty column names.
    const BatchFile commas = readBatchFile("mac,ip," + std::string(1 << 20, ',') + "x\n");
    EXPECT_LE(commas.problems.size(), 20u);
}

TEST(CsvRoundTrip, WhatTheExpectationAndTheReportWriteIsReadAsASiteFile) {
    // The report has columns that are no settings to send, such as expected, model and warnings.
    // The reader must pass over them without a problem, so a saved report can be used as a site
    // file.
    const std::string header = "mac,expected,model,ip,mask,gateway,terminal_id,software_ip,software_port,web_port,"
                               "seen_from,warnings\n";
    const BatchFile file =
        readBatchFile(header + "00 0E C6 00 00 0A,ok,OT,10.51.1.7,255.255.255.0,10.51.1.1,7,sw,5051,80,10.51.1.1,\n");
    EXPECT_TRUE(file.problems.empty()) << file.problems.front();
    EXPECT_EQ(file.entries.size(), 1u);
}

TEST(CsvRoundTrip, ALatin1TextIsReadBackToItsBytes) {
    // The file holds the accented letter as UTF-8, the bytes C3 A9, while the terminal's setting
    // holds it as the single Latin-1 byte E9, so reading turns two bytes into one.
    const BatchFile file = readBatchFile("mac,software_ip\n00:0E:C6:00:00:0A,caf\xC3\xA9-srv\n");
    ASSERT_TRUE(file.problems.empty()) << file.problems.front();
    ASSERT_EQ(file.entries.size(), 1u);
    EXPECT_EQ(file.entries[0].given[config::Setting::SoftwareIp], config::SettingValue{std::string("caf\xE9-srv")});
}

TEST(ClipboardCopy, CellsThatStartAFormulaAreGuarded) {
    discovery::DeviceTable table;
    // The headers take row 0, which makes the appended device row 1 below.
    table.writeHeaders();
    auto record = testing::deviceRecord(0x0A, {10, 51, 1, 7});
    record.softwareIp = "=HYPERLINK(\"x\")";
    record.modelName = "+1";
    table.appendDevice(record);
    const auto row = presenter::rowText(table, 1);
    ASSERT_TRUE(row);
    // The tabs around the text show that the whole cell is the guarded value and not merely a part
    // of it.
    EXPECT_NE(row->find("\t'+1\t"), std::string::npos) << *row;
    // The quotes inside the cell are not doubled: the copy is separated by tabs and does not
    // follow the quoting of the CSV.
    EXPECT_NE(row->find("\t'=HYPERLINK(\"x\")\t"), std::string::npos) << *row;
    EXPECT_NE(presenter::listText(table).find("\t'+1\t"), std::string::npos);
}

TEST(SavedList, LineEndsAreTheSystemsAsTheManualSays) {
    const auto path = ownTempPath("ombrix-line-ends.csv");
    session::Inventory inventory;
    inventory.terminals.push_back({{testing::deviceRecord(0x0A, {10, 51, 1, 7}), {"10.51.1.1", {}}, {}}, {}});
    // nullopt means that the file was saved; a failure would bring a value.
    ASSERT_EQ(presenter::saveListCsv(path, inventory), std::nullopt);
    const std::string bytes = fileBytes(path);
    std::filesystem::remove(path);
#ifdef _WIN32
    EXPECT_NE(bytes.find("warnings\r\n"), std::string::npos);
    // Equal counts, together with the pair found above, show that no line end was left as a bare
    // line feed.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), std::count(bytes.begin(), bytes.end(), '\r'));
#else
    EXPECT_NE(bytes.find("warnings\n"), std::string::npos);
    EXPECT_EQ(bytes.find('\r'), std::string::npos);
#endif
}

TEST(SavedList, ASiteFileItReplacesKeepsItsDoorsAndTheDoorsReadBack) {
    const auto path = ownTempPath("ombrix-site-doors.csv");
    // A file as a person might keep it: semicolons, blanks and capitals in the header, MACs with
    // colons, a guarded note that holds a comma, and a row whose MAC cannot be read.
    std::ofstream(path, std::ios::binary) << "MAC ; Name;location;note;ip\r\n"
                                          << "00:0E:C6:00:00:0A;Main entrance;Ground floor;'=card, then PIN;\r\n"
                                          << "00:0E:C6:00:00:0F;Roof;Level 2;;10.51.1.99\r\n"
                                          << "not a MAC;Lost;;;\r\n";
    session::Inventory inventory;
    // 0A is in the old file and 0B is not, while Roof's 0F was not found by the search. That
    // covers a door kept, a terminal without a door and a row to leave out.
    for (std::uint8_t last : {0x0A, 0x0B}) {
        inventory.terminals.push_back({{testing::deviceRecord(last, {10, 51, 1, last}), {"10.51.1.1", {}}, {}}, {}});
    }
    ASSERT_EQ(presenter::saveListCsv(path, inventory), std::nullopt);
    const std::string saved = fileBytes(path);
    std::filesystem::remove(path);
    EXPECT_EQ(saved.find("mac,name,location,note,model,"), 0u) << saved;
    // The semicolon file needed no quotes around the note, but its comma does now that commas
    // separate the cells.
    EXPECT_NE(saved.find("00 0E C6 00 00 0A,Main entrance,Ground floor,\"'=card, then PIN\",OT-100"), std::string::npos)
        << "the note keeps its guard: " << saved;
    EXPECT_NE(saved.find("00 0E C6 00 00 0B,,,,OT-100"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("Roof"), std::string::npos) << "only the listed terminals' rows are written";

    const BatchFile file = readBatchFile(saved);
    ASSERT_TRUE(file.problems.empty()) << file.problems.front();
    // The guard belongs to the file alone; the entry holds the note as it was meant.
    EXPECT_EQ(file.entries[0].door.note, "=card, then PIN");
    EXPECT_EQ(session::doorsOf(file.entries), files::doorsInSiteFile(saved)) << "both readers read one door";

    // The earlier file was removed above, so this save finds none to take doors from.
    ASSERT_EQ(presenter::saveListCsv(path, {}), std::nullopt); // no site file there: no door columns
    EXPECT_EQ(fileBytes(path).find("mac,model,"), 0u);
    std::filesystem::remove(path);
}

// Every text a terminal can report (any byte but the zero that ends it), in the places where a
// writer or a reader could slip: alone, leading, inside, trailing, after the guard's apostrophe,
// and a whole field of 64.
std::vector<std::string> reportableTexts() {
    // Fixed texts first, among them ones made only of quotes, blanks or line ends, where trimming
    // or unquoting could lose something.
    std::vector<std::string> texts = {"", "'", "''", " '=", "  ", "\r\n", "\n\r", "a\r\nb", "\"\"", "192.168.178.100"};
    // Counted in an int, because a byte could not reach 256 and the loop would not end.
    for (int b = 1; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        // Six forms for each of 255 bytes make 1530 texts; with the ten fixed ones and the full
        // field below that is 1541.
        for (const std::string& text : {byte, byte + "x", "x" + byte + "y", "x" + byte, "'" + byte, " " + byte}) {
            texts.push_back(text);
        }
    }
    std::string full;
    // The bytes C0 to FF are 64 Latin-1 characters that each take two bytes in UTF-8, so the field
    // of 64 grows to 128 in the file. A limit applied to the written form would cut it.
    for (int b = 0; b < 64; ++b) full += static_cast<char>(0xC0 + b);
    texts.push_back(full);
    return texts;
}

// A terminal per text, with it as model and software IP, and the numbers' and addresses' edges.
session::Inventory reportingAll(const std::vector<std::string>& texts) {
    session::Inventory inventory;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The index is spread over two bytes because there are more texts than one byte can
        // number: text 300 gets 10.1.44.1. Addresses and MACs thus stay unique, and no duplicate
        // can disturb the plan.
        auto record =
            testing::deviceRecord(0, {10, static_cast<std::uint8_t>(i >> 8), static_cast<std::uint8_t>(i), 1});
        record.mac = {0x02, 0, 0, 0, static_cast<std::uint8_t>(i >> 8), static_cast<std::uint8_t>(i)};
        record.modelName = texts[i];
        record.softwareIp = texts[i];
        record.softwarePort = i % 2 ? 65535 : 0;
        // The multiplication fills both bytes, so 1 gives 0x0101 and 255 gives 65535; from 256 on
        // the value wraps, 65792 becoming 256.
        record.terminalId = static_cast<std::uint16_t>(i * 257);
        // Every third terminal gets the highest address as its gateway and the others the lowest.
        record.gateway = i % 3 ? protocol::Ipv4{0, 0, 0, 0} : protocol::Ipv4{255, 255, 255, 255};
        inventory.terminals.push_back({{record, {"10.0.0.1", {}}, {}}, {}});
    }
    return inventory;
}

TEST(RoundTripProperty, WhatTheSavedCsvHoldsReadsBackToEveryValueAndPlansNothing) {
    const auto inventory = reportingAll(reportableTexts());
    const auto path = ownTempPath("ombrix-round-trip.csv");
    ASSERT_EQ(presenter::saveListCsv(path, inventory), std::nullopt); // a real file, with the system's line ends
    const std::string bytes = fileBytes(path);
    std::filesystem::remove(path);
    const BatchFile file = readBatchFile(bytes);
    ASSERT_TRUE(file.problems.empty()) << file.problems.front();
    // The entries are paired with the terminals by position below, so equal counts must be certain
    // first.
    ASSERT_EQ(file.entries.size(), inventory.terminals.size());
    for (std::size_t i = 0; i < file.entries.size(); ++i) {
        const auto& record = inventory.terminals[i].record();
        // An empty cell gives nothing (the terminal's own value stays); every other cell gives the value.
        const auto& given = file.entries[i].given;
        EXPECT_EQ(given[config::Setting::SoftwareIp].has_value(), !record.softwareIp.empty()) << i;
        // The given cells are laid over the terminal's own record. A cell read back wrongly would
        // show as a difference, and an empty one leaves the reported value.
        const auto read = settingsForChange(record.mac, &record, given);
        ASSERT_TRUE(read) << i;
        EXPECT_EQ(*read, protocol::settingsReported(record))
            << "terminal " << i << ": " << bytesText(record.softwareIp);
    }
    // The same inventory is planned against its own saved list, so every terminal must come out
    // unchanged; any change here would be one that nobody asked for.
    const BatchPlan plan = planBatch(file.entries, inventory, {});
    EXPECT_TRUE(plan.problems.empty()) << words::planProblemTexts(plan).front();
    EXPECT_TRUE(plan.changes.empty());
    EXPECT_EQ(plan.unchanged.size(), inventory.terminals.size());
}

TEST(RoundTripProperty, TheJsonAndTheJournalReadBackToEveryValue) {
    const auto inventory = reportingAll(reportableTexts());
    std::ostringstream json;
    writeReport(json, words::inventoryReport(inventory), Format::Json);
    const auto rows = nlohmann::json::parse(json.str());
    ASSERT_EQ(rows.size(), inventory.terminals.size());

    const auto folder = ownTempPath("ombrix-round-trip-journal");
    std::filesystem::remove_all(folder);
    // The limit of 64 MiB keeps the entries in one file. Rotation could drop the oldest ones, and
    // the lines are matched to the terminals by position.
    journal::FileJournal journal({folder, "PC", nullptr, nullptr, std::uintmax_t{64} << 20});
    for (const auto& terminal : inventory.terminals) {
        journal::ChangeRecord change;
        change.front = "ombrix apply";
        change.before = terminal.record();
        // Before and after hold the same values, so both halves of an entry can be compared with
        // one expected result.
        change.after = protocol::settingsReported(terminal.record());
        journal.recordChange(change);
    }
    const auto lines = journal::readJournalLines(folder);
    std::filesystem::remove_all(folder);
    ASSERT_EQ(lines.size(), inventory.terminals.size());

    for (std::size_t i = 0; i < inventory.terminals.size(); ++i) {
        const auto reported = protocol::settingsReported(inventory.terminals[i].record());
        for (const auto& row : config::SettingRows) {
            const auto& cell = rows[i][row.key];
            // Numbers are numbers in the JSON too, while the other settings are text and go
            // through the same parser as typed values. Should it refuse a text, std::get throws
            // and the test fails.
            const auto read =
                cell.is_number()
                    ? config::SettingValue{cell.get<std::uint16_t>()}
                    : std::get<config::SettingValue>(config::valueFromText(row.setting, cell.get<std::string>()));
            EXPECT_EQ(read, config::valueIn(row.setting, reported)) << row.key << " of terminal " << i;
        }
        // The entry is read through the journal's own reader, the other half of the round trip,
        // and not through the JSON library alone.
        EXPECT_EQ(journal::settingsInEntry(lines[i], "after"), reported) << "terminal " << i;
        EXPECT_EQ(journal::settingsInEntry(lines[i], "before"), reported) << "terminal " << i;
    }
}

} // namespace
} // namespace ombrix::cli
