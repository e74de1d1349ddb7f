/*
 * Writes a handover report as one HTML page with its style inside, so it needs no other file.
 * writeHandoverPage sends the heading, the notes and up to three tables to the stream in reading
 * order, and writeTable renders each report by the same rules. Texts from the report pass through
 * shown, which makes controls visible and then escapes them, while the fixed markup is written
 * directly. Column keys choose both the heading and whether a cell may wrap.
 */
#include "pages/handover_page.h"

#include "config/setting_table.h"
#include "files/formats.h"
#include "text/shown_text.h"

#include <map>

namespace ombrix::pages {
namespace {

// Printed on A4 in landscape: ten columns and the warnings fit across; a row never splits over
// two pages, the header row repeats on each. Black and white prints keep the marks: a warned row
// has a bar and the word "warning", not only a colour.
constexpr const char* Style = R"(
@page { size: A4 landscape; margin: 12mm; }
@media screen { body { margin: 12px !important; } }
body { font-family: "DejaVu Sans", "Liberation Sans", Arial, sans-serif; font-size: 9pt; color: #000; margin: 0; }
h1 { font-size: 16pt; margin: 0 0 4pt; }
h2 { font-size: 12pt; margin: 14pt 0 4pt; }
dl { display: grid; grid-template-columns: max-content auto; gap: 1pt 10pt; margin: 0; }
dt { font-weight: bold; }
dd { margin: 0; }
table { border-collapse: collapse; width: 100%; }
thead { display: table-header-group; }
tr { break-inside: avoid; page-break-inside: avoid; }
th, td { border: 0.5pt solid #777; padding: 2pt 4pt; text-align: left; vertical-align: top; }
td { white-space: nowrap; }
td.text { white-space: normal; overflow-wrap: anywhere; min-width: 8.5em; }
th { background: #e8e8e8; }
td.number { text-align: right; }
tr.warned td { background: #fff3cd; }
tr.warned td:first-child { border-left: 3pt solid #000; }
ul.warnings { margin: 0; padding-left: 10pt; }
p.note { margin: 4pt 0; }
p.none { font-style: italic; }
table.doors td { font-size: 11pt; padding: 5pt 8pt; border: 1pt solid #000; }
table.doors td:first-child { font-weight: bold; }
footer { margin-top: 14pt; font-size: 7pt; color: #444; }
* { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
)";

// The terminals' columns under the grid's own headings; the rest are the page's.
const std::map<std::string, std::string>& headings() {
    // Built on the first call and kept for later ones; the initialisation of a local static is
    // thread-safe.
    static const std::map<std::string, std::string> words = [] {
        std::map<std::string, std::string> words = {
            {"mac", discovery::ColumnHeadings[discovery::MacAddressColumn]},
            {"model", discovery::ColumnHeadings[discovery::ModelNameColumn]},
            {"web_port", discovery::ColumnHeadings[discovery::WebPortColumn]},
            {"seen_from", "Seen from"},
            {"time", "Time (UTC)"},
            {"front", "From"},
            {"event", "Event"},
            {"change", "Before -> after"},
            {"result", "Result"},
            {"sent_from", "Sent from"},
            {"name", "Door"},
            {"location", "Location"},
            {"expected", "As planned"},
        };
        // The settings come last and by assignment, so for a key that is also listed above, the
        // table's heading wins.
        for (const auto& row : config::SettingRows) words[row.key] = discovery::ColumnHeadings[row.column];
        return words;
    }();
    return words;
}

// Columns of free text wrap; addresses and numbers stay on one line.
bool wraps(const std::string& column) {
    // These cells get the class "text", which lifts the nowrap rule that Style sets for the other
    // cells. A new column with long text has to be named here, or it widens the table.
    return column == "model" || column == "software_ip" || column == "change" || column == "result" ||
           column == "sent_from" || column == "name" || column == "location";
}

// A column without an entry is headed by its own key, so an unknown one is still labelled.
std::string heading(const std::string& column) {
    const auto found = headings().find(column);
    return found == headings().end() ? column : found->second;
}

// Every text of the page: visible controls, then HTML's references.
std::string shown(const std::string& text) { return htmlEscaped(text::visible(text)); }

// `what` completes the sentence "No ... ." and is therefore worded in the singular. It and `kind`
// are written without escaping, so they must be plain fixed texts, as the calls below pass.
void writeTable(std::ostream& out, const files::Report& report, const char* what, const char* kind = nullptr) {
    if (report.rows.empty()) {
        out << "<p class=\"none\">No " << what << ".</p>\n";
        return;
    }
    bool anyWarnings = false;
    // The extra column appears only if at least one row has a warning. Every row then gets the
    // cell, even an empty one, so that the borders line up.
    for (const auto& warnings : report.warnings) anyWarnings = anyWarnings || !warnings.empty();
    out << (kind ? "<table class=\"" + std::string(kind) + "\">" : std::string("<table>")) << "\n<thead><tr>";
    for (const auto& column : report.columns) out << "<th>" << shown(heading(column)) << "</th>";
    if (anyWarnings) out << "<th>Warnings</th>";
    out << "</tr></thead>\n<tbody>\n";
    for (std::size_t r = 0; r < report.rows.size(); ++r) {
        // The list of warnings may be shorter than the rows; a row beyond its end counts as having
        // none.
        const bool warned = r < report.warnings.size() && !report.warnings[r].empty();
        out << (warned ? "<tr class=\"warned\">" : "<tr>");
        for (std::size_t c = 0; c < report.rows[r].size(); ++c) {
            const files::Cell& cell = report.rows[r][c];
            // A row may have more cells than there are named columns; the surplus cells do not
            // wrap. In the choice below a number comes first, so a numeric cell stays
            // right-aligned even in a wrapping column.
            const bool text = c < report.columns.size() && wraps(report.columns[c]);
            out << (cell.number ? "<td class=\"number\">"
                    : text      ? "<td class=\"text\">"
                                : "<td>")
                << shown(cell.text) << "</td>";
        }
        if (anyWarnings) {
            out << "<td class=\"text\">";
            if (warned) {
                out << "<ul class=\"warnings\">";
                for (const auto& warning : report.warnings[r]) out << "<li>warning: " << shown(warning) << "</li>";
                out << "</ul>";
            }
            out << "</td>";
        }
        out << "</tr>\n";
    }
    out << "</tbody>\n</table>\n";
}

} // namespace

// Replaces the five characters that have a meaning in HTML text or quoted attributes. Each input
// character is looked at once, so the ampersand of a reference just written is not escaped again:
// "A & B" becomes "A &amp; B".
std::string htmlEscaped(const std::string& text) {
    std::string out;
    // Room for the unescaped length; the string grows by itself when references make it longer.
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out.append("&amp;"); break;
        case '<': out.append("&lt;"); break;
        case '>': out.append("&gt;"); break;
        case '"': out.append("&quot;"); break;
        case '\'': out.append("&#39;"); break;
        default: out.push_back(c);
        }
    }
    return out;
}

// Writes straight to `out` in one pass. A failed write shows only in the stream's state, which the
// caller has to check.
void writeHandoverPage(std::ostream& out, const Handover& h) {
    const std::string title = h.site.empty() ? std::string("Handover report") : "Handover report: " + h.site;
    // The policy lets the page load nothing and run no scripts; inline styles are the one
    // exception, without which the browser would ignore the style block. It stands before that
    // block because a policy in a meta element applies only to what follows it.
    out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        << "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">\n"
        << "<title>" << shown(title) << "</title>\n<style>" << Style << "</style>\n</head>\n<body>\n";
    out << "<h1>" << shown(title) << "</h1>\n<dl>\n";
    // Left out for a report without a site name, just as the title then ends after "Handover
    // report".
    if (!h.site.empty()) out << "<dt>Site</dt><dd>" << shown(h.site) << "</dd>\n";
    out << "<dt>Written</dt><dd>" << shown(h.writtenAt) << "</dd>\n"
        << "<dt>PC</dt><dd>" << shown(h.computer) << "</dd>\n"
        << "<dt>Searched from</dt><dd>"
        << shown(h.searchedFrom.empty() ? "no usable address" : text::joined(h.searchedFrom)) << "</dd>\n</dl>\n";

    // The number is the report's row count, so a search without answers shows 0 here and the "No
    // terminal answered." line below the notes.
    out << "<h2>Terminals found: " << h.terminals.rows.size() << "</h2>\n";
    for (const auto& note : h.searchNotes) out << "<p class=\"note\">" << shown(note) << "</p>\n";
    writeTable(out, h.terminals, "terminal answered");

    // Without doors the whole section goes, heading included, while the terminals and the changes
    // keep theirs and say that there are none.
    if (!h.doors.rows.empty()) {
        out << "<h2>Doors: " << h.doors.rows.size() << "</h2>\n";
        // The kind "doors" selects the larger type and heavier borders in Style.
        writeTable(out, h.doors, "door", "doors");
    }

    out << "<h2>Changes since " << shown(h.changesSince) << ": " << h.changes.rows.size() << "</h2>\n";
    // With no rows this reads "No change was recorded in the journal of this PC."
    writeTable(out, h.changes, "change was recorded in the journal of this PC");

    out << "<footer>Written by ombrix " << shown(h.version) << ".</footer>\n</body>\n</html>\n";
}

} // namespace ombrix::pages
