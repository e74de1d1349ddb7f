// The report writers: any bytes, cut into cells, read as a terminal's texts (Latin-1) and also
// taken as they are, go through every format. No writer throws; the table has no control
// character but its line ends; every CSV cell a spreadsheet would evaluate is guarded; the JSON
// parses; the handover page is valid UTF-8 and has exactly the markup of the same page with
// harmless texts, so no text became a tag.
#include "files/csv_file.h"
#include "files/formats.h"
#include "files/report_writer.h"
#include "fuzz/utf8_check.h"
#include "pages/handover_page.h"
#include "text/shown_text.h"

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

using namespace ombrix::text;
using namespace ombrix::files;
using namespace ombrix::pages;

std::string written(const Report& report, Format format) {
    std::ostringstream out;
    try {
        writeReport(out, report, format);
    } catch (...) {
        std::abort();
    }
    return out.str();
}

void checkTable(const std::string& table) {
    if (!ombrix::fuzzing::validUtf8(table)) std::abort();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const auto c = static_cast<unsigned char>(table[i]);
        if ((c < 0x20 && c != '\n') || c == 0x7F) std::abort();
        if (c == 0xC2 && i + 1 < table.size() && static_cast<unsigned char>(table[i + 1]) <= 0x9F) std::abort();
    }
}

void checkCsv(const std::string& csv) {
    for (const auto& record : readCsv(csv).records) {
        for (const auto& field : record.fields) {
            if (!field.empty() && std::string_view("=+-@\t\r").find(field.front()) != std::string_view::npos) {
                std::abort();
            }
        }
    }
}

std::string page(const Report& report, const std::string& site) {
    Handover handover;
    handover.site = "s" + site;
    handover.terminals = report;
    handover.changes = report;
    std::ostringstream out;
    try {
        writeHandoverPage(out, handover);
    } catch (...) {
        std::abort();
    }
    return out.str();
}

Report harmless(Report report) {
    for (auto& row : report.rows) {
        for (auto& cell : row) cell.text = "x";
    }
    for (auto& warnings : report.warnings) {
        for (auto& warning : warnings) warning = "x";
    }
    return report;
}

void checkPage(const Report& report, const std::string& site) {
    const std::string fuzzed = page(report, site);
    const std::string plain = page(harmless(report), "x");
    checkTable(fuzzed);
    for (const char markup : {'<', '>'}) {
        if (std::count(fuzzed.begin(), fuzzed.end(), markup) != std::count(plain.begin(), plain.end(), markup)) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> cells(1);
    for (char c : bytes) {
        if (c == '\x1F') {
            cells.emplace_back();
        } else {
            cells.back() += c;
        }
    }
    Report report;
    report.columns = {"mac", "text"};
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // From a terminal: read as Latin-1. Taken as they are: a slip the writers must survive.
        report.rows.push_back({textCell(utf8FromBytes(cells[i])), textCell(cells[i])});
        report.warnings.push_back({cells[i]});
        if (i % 3 == 0) report.rows.back().push_back(numberCell(static_cast<std::int64_t>(cells[i].size())));
    }
    checkTable(written(report, Format::Table));
    checkCsv(written(report, Format::Csv));
    const std::string json = written(report, Format::Json);
    if (!nlohmann::json::accept(json)) std::abort();
    checkPage(report, bytes);
    return 0;
}
