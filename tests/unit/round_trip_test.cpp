// Whatever the writers write, the readers read back to the same value: the CSV of a search (as
// scan writes it and the windows save it), its guard and quoting, and the clipboard's copy.
#include "cli/batch_plan.h"
#include "cli/csv_file.h"
#include "cli/formats.h"
#include "cli/replaced_file.h"
#include "cli/shown_text.h"
#include "cli/words.h"
#include "presenter/list_export.h"
#include "testkit/answers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace ombrix::cli {
namespace {

using Texts = std::vector<std::string>;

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

Texts readBack(const std::string& csv) {
    const CsvText read = readCsv(csv);
    EXPECT_TRUE(read.problems.empty()) << csv;
    if (read.records.size() != 2) {
        ADD_FAILURE() << "not one header and one row: " << csv;
        return {};
    }
    Texts cells;
    for (const auto& field : read.records[1].fields) cells.push_back(withoutFormulaGuard(field));
    cells.pop_back(); // warnings
    return cells;
}

TEST(CsvRoundTrip, TheGuardComesOffExactlyWhereItWasPut) {
    const Texts cells = {"'+1", "'",  "''", "\r=2+2", "\n=2+2", "=1",   " =1", "  +1",
                         "-",   "@x", "\t", "\r",     "a\r\nb", "a\rb", "x'",  ""};
    EXPECT_EQ(readBack(csvOf(cells)), cells) << csvOf(cells);
}

TEST(CsvRoundTrip, EveryLocalesSeparatorIsQuotedAndLeadingFormulasGuarded) {
    struct Case {
        const char* text;
        const char* written;
    };
    const std::vector<Case> cases = {
        {"a;b", "\"a;b\""},  {"a\tb", "\"a\tb\""}, {"a,b", "\"a,b\""}, {" x", "\" x\""}, {"x ", "\"x \""},
        {" =1", "\"' =1\""}, {"'+1", "''+1"},      {"plain", "plain"}, {"=1", "'=1"},    {"a\"b", "\"a\"\"b\""},
    };
    for (const auto& c : cases) {
        const std::string csv = csvOf({c.text});
        EXPECT_EQ(csv.substr(csv.find('\n') + 1), std::string(c.written) + ",\n") << c.text;
    }
}

TEST(CsvRoundTrip, RowsOfSeparatorsOnlyAreBlankAndProblemsAreBounded) {
    const BatchFile blankRows = readBatchFile("mac,ip\n,\n00:0E:C6:00:00:0A,10.51.1.7\n,\n");
    EXPECT_TRUE(blankRows.problems.empty()) << blankRows.problems.front();
    EXPECT_EQ(blankRows.entries.size(), 1u);

    std::string bad = "mac,ip\n";
    for (int i = 0; i < 5000; ++i) bad += "x" + std::to_string(i) + ",10.51.1.1\n";
    const BatchFile many = readBatchFile(bad);
    EXPECT_LE(many.problems.size(), 21u);
    EXPECT_EQ(many.problems.back(), "and 4980 more problems");

    const BatchFile commas = readBatchFile("mac,ip," + std::string(1 << 20, ',') + "x\n");
    EXPECT_LE(commas.problems.size(), 21u);
}

TEST(CsvRoundTrip, WhatTheExpectationAndTheReportWriteIsReadAsASiteFile) {
    const std::string header = "mac,expected,model,ip,mask,gateway,terminal_id,software_ip,software_port,web_port,"
                               "seen_from,warnings\n";
    const BatchFile file =
        readBatchFile(header + "00 0E C6 00 00 0A,ok,OT,10.51.1.7,255.255.255.0,10.51.1.1,7,sw,5051,80,10.51.1.1,\n");
    EXPECT_TRUE(file.problems.empty()) << file.problems.front();
    EXPECT_EQ(file.entries.size(), 1u);
}

TEST(CsvRoundTrip, ALatin1TextIsReadBackToItsBytes) {
    const BatchFile file = readBatchFile("mac,software_ip\n00:0E:C6:00:00:0A,caf\xC3\xA9-srv\n");
    ASSERT_TRUE(file.problems.empty()) << file.problems.front();
    ASSERT_EQ(file.entries.size(), 1u);
    EXPECT_EQ(file.entries[0].given[config::Setting::SoftwareIp], config::SettingValue{std::string("caf\xE9-srv")});
}

TEST(ClipboardCopy, CellsThatStartAFormulaAreGuarded) {
    discovery::DeviceTable table;
    table.writeHeaders();
    auto record = testing::deviceRecord(0x0A, {10, 51, 1, 7});
    record.softwareIp = "=HYPERLINK(\"x\")";
    record.modelName = "+1";
    table.appendDevice(record);
    const auto row = presenter::rowText(table, 1);
    ASSERT_TRUE(row);
    EXPECT_NE(row->find("\t'+1\t"), std::string::npos) << *row;
    EXPECT_NE(row->find("\t'=HYPERLINK(\"x\")\t"), std::string::npos) << *row;
    EXPECT_NE(presenter::listText(table).find("\t'+1\t"), std::string::npos);
}

TEST(SavedList, LineEndsAreTheSystemsAsTheManualSays) {
    const auto path = std::filesystem::temp_directory_path() / "ombrix-line-ends.csv";
    session::Inventory inventory;
    inventory.terminals.push_back({{testing::deviceRecord(0x0A, {10, 51, 1, 7}), {"10.51.1.1", {}}, {}}, {}});
    presenter::saveListCsv(path, inventory);
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    std::filesystem::remove(path);
#ifdef _WIN32
    EXPECT_NE(bytes.find("warnings\r\n"), std::string::npos);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), std::count(bytes.begin(), bytes.end(), '\r'));
#else
    EXPECT_NE(bytes.find("warnings\n"), std::string::npos);
    EXPECT_EQ(bytes.find('\r'), std::string::npos);
#endif
}

} // namespace
} // namespace ombrix::cli
