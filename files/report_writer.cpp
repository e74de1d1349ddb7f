#include "files/report_writer.h"

#include <nlohmann/json.hpp>

namespace ombrix::files {
namespace {

void writeJson(std::ostream& out, const Report& report) {
    nlohmann::ordered_json all = nlohmann::ordered_json::array();
    for (std::size_t r = 0; r < report.rows.size(); ++r) {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        for (std::size_t c = 0; c < report.columns.size() && c < report.rows[r].size(); ++c) {
            const Cell& cell = report.rows[r][c];
            if (cell.number) {
                object[report.columns[c]] = *cell.number;
            } else {
                object[report.columns[c]] = cell.text;
            }
        }
        object["warnings"] = r < report.warnings.size() ? report.warnings[r] : std::vector<std::string>{};
        all.push_back(std::move(object));
    }
    // Replacing what is not UTF-8 rather than throwing: cells are UTF-8 by construction, and a
    // slip there must not cost the report.
    out << all.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

} // namespace

void writeReport(std::ostream& out, const Report& report, Format format) {
    switch (format) {
    case Format::Table: writeTable(out, report); return;
    case Format::Csv: writeCsv(out, report); return;
    case Format::Json: writeJson(out, report); return;
    }
}

} // namespace ombrix::files
