/*
 * Turns a watch's status into metrics text. metricsText creates one Exposition, lets writeWatch
 * and then writeTerminals append to it, and moves the finished string out. A call to family opens
 * each metric and its samples follow at once, because the format wants the lines of one metric in
 * one group. Free text in labels is made visible when the label list is built, and escaped only
 * when labelText writes the list.
 */
#include "lists/metrics_text.h"

#include "config/setting_table.h"
#include "discovery/cell_text.h"
#include "lists/shown_text.h"

#include <utility>
#include <vector>

namespace ombrix::lists {
namespace {

using Labels = std::vector<std::pair<std::string, std::string>>;

// A label value as the format escapes it: backslash, double quote and line feed.
std::string escaped(std::string_view text) {
    // Going byte by byte leaves UTF-8 intact: the bytes of a multi-byte character are all 0x80 or
    // above, so none of them can match the three ASCII characters.
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '"')
            out += "\\\"";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

// Gives the labels in braces, or an empty string when no label has a value, so that a sample
// without labels carries no empty braces.
std::string labelText(const Labels& labels) {
    std::string out;
    for (const auto& [name, value] : labels) {
        // Prometheus treats an empty label value like a missing label, so leaving it out does not
        // change which series is meant.
        if (value.empty()) continue;
        // `out` is empty only until the first label is written, so skipped labels leave no stray
        // comma.
        out += out.empty() ? "{" : ",";
        out += name;
        out += "=\"";
        out += escaped(value);
        out += '"';
    }
    return out.empty() ? out : out + "}";
}

// Milliseconds as seconds with three decimals, without a trip through floating point.
std::string secondsText(std::int64_t ms) {
    // The sign is kept apart because the whole part can be 0: -500 ms must come out as -0.500, and
    // "0" alone would lose the minus.
    const char* sign = ms < 0 ? "-" : "";
    // Negating as unsigned is defined for the smallest int64_t too, whose magnitude does not fit
    // in an int64_t.
    const std::uint64_t magnitude = ms < 0 ? 0 - static_cast<std::uint64_t>(ms) : static_cast<std::uint64_t>(ms);
    std::string fraction = std::to_string(magnitude % 1000);
    // The remainder has one to three digits and is padded to three: 1005 ms leaves 5, which
    // becomes "005", and the result is 1.005. Without the zeros it would read 1.5.
    fraction.insert(0, 3 - fraction.size(), '0');
    std::string out = sign;
    out += std::to_string(magnitude / 1000);
    out += '.';
    out += fraction;
    return out;
}

// Gathers the text in the order of the calls. It does not check that a sample belongs to the
// family opened before it; the callers keep that order.
class Exposition {
public:
    void family(const char* name, const char* type, const char* help) {
        m_text += "# HELP ";
        m_text += name;
        m_text += ' ';
        m_text += help;
        m_text += "\n# TYPE ";
        m_text += name;
        m_text += ' ';
        m_text += type;
        m_text += '\n';
    }
    // The name is passed again because it can differ from the family's, as with the _sum and
    // _count samples of a summary.
    void sample(std::string_view name, const Labels& labels, const std::string& value) {
        m_text += name;
        m_text += labelText(labels);
        m_text += ' ';
        m_text += value;
        m_text += '\n';
    }
    // Moves the text out, so it is meant to be the last call on the object.
    std::string take() { return std::move(m_text); }

private:
    std::string m_text;
};

// A terminal's text (Latin-1 bytes) or a file's (UTF-8) as a label value.
std::string fromTerminal(std::string_view bytes) { return visible(utf8FromBytes(bytes)); }

// The labels that every metric of a terminal starts with. A MAC that is not in the door book gets
// no name and no location.
Labels terminalLabels(const MetricsLabels& given, const session::TerminalStatus& status) {
    Labels labels{{"site", visible(given.site)},
                  {"mac", discovery::macText(status.record.mac)},
                  {"model", fromTerminal(status.record.modelName)}};
    if (const auto door = given.doors.find(status.record.mac); door != given.doors.end()) {
        labels.emplace_back("name", visible(door->second.name));
        labels.emplace_back("location", visible(door->second.location));
    }
    return labels;
}

// The settings as the other outputs write them, under the same keys, and the web port.
Labels settingLabels(Labels labels, const protocol::DeviceRecord& record) {
    const auto settings = protocol::settingsReported(record);
    // The label names are the table's own keys, so a row added to the table becomes another label
    // here.
    for (const auto& row : config::SettingRows) {
        labels.emplace_back(row.key, visible(config::valueText(config::valueIn(row.setting, settings))));
    }
    labels.emplace_back("web_port", std::to_string(record.webPort));
    return labels;
}

// Walks the terminals once for each family instead of writing all of a terminal's metrics in one
// go, since that would mix the families' samples.
void writeTerminals(Exposition& out, const session::WatchStatus& status, const MetricsLabels& given) {
    const auto& terminals = status.terminals();
    out.family("ombrix_terminal_up", "gauge", "Whether the terminal answered the watch's last search (1) or not (0).");
    for (const auto& [mac, terminal] : terminals) {
        out.sample("ombrix_terminal_up", terminalLabels(given, terminal), terminal.answeredLast ? "1" : "0");
    }
    out.family("ombrix_terminal_last_answer_timestamp_seconds", "gauge",
               "When the terminal last answered a search, in seconds since the Unix epoch.");
    for (const auto& [mac, terminal] : terminals) {
        out.sample("ombrix_terminal_last_answer_timestamp_seconds", terminalLabels(given, terminal),
                   secondsText(terminal.lastAnswerMs));
    }
    out.family("ombrix_terminal_changes_total", "counter",
               "Searches that found the terminal's settings changed since the search before.");
    for (const auto& [mac, terminal] : terminals) {
        out.sample("ombrix_terminal_changes_total", terminalLabels(given, terminal), std::to_string(terminal.changes));
    }
    out.family("ombrix_terminal_info", "gauge", "The terminal's settings as it last answered, as labels.");
    for (const auto& [mac, terminal] : terminals) {
        // The value stays 1 and the labels hold the data, so a changed setting starts a new series
        // instead of changing a value.
        out.sample("ombrix_terminal_info", settingLabels(terminalLabels(given, terminal), terminal.record), "1");
    }
}

// `site` holds a single label; with an empty site name labelText drops it and the samples stand
// without braces.
void writeWatch(Exposition& out, const session::WatchStatus& status, const Labels& site) {
    out.family("ombrix_watch_searches_total", "counter", "Searches the watch made.");
    out.sample("ombrix_watch_searches_total", site, std::to_string(status.searches()));
    out.family("ombrix_watch_search_failures_total", "counter",
               "Searches that failed (no local address, a socket error).");
    out.sample("ombrix_watch_search_failures_total", site, std::to_string(status.failedSearches()));
    out.family("ombrix_watch_search_duration_seconds", "summary", "How long the searches took, with their repeats.");
    out.sample("ombrix_watch_search_duration_seconds_sum", site, secondsText(status.searchMsTotal()));
    // The count is the same number as the searches counter above, so the sum divided by it gives
    // the mean duration.
    out.sample("ombrix_watch_search_duration_seconds_count", site, std::to_string(status.searches()));
    out.family("ombrix_watch_last_search_timestamp_seconds", "gauge",
               "When the last search ended, in seconds since the Unix epoch.");
    out.sample("ombrix_watch_last_search_timestamp_seconds", site, secondsText(status.lastSearchMs()));
    out.family("ombrix_watch_answers_lost_total", "counter",
               "Answers the system dropped before the watch read them: terminals may be missing from a search.");
    out.sample("ombrix_watch_answers_lost_total", site, std::to_string(status.answersLost()));
    out.family("ombrix_watch_shared_addresses", "gauge", "IP addresses that two or more terminals report.");
    out.sample("ombrix_watch_shared_addresses", site, std::to_string(status.sharedAddresses().size()));
    out.family("ombrix_shared_address_terminals", "gauge",
               "Terminals reporting an IP address that another reports too.");
    // One sample per shared address: with one address on 2 terminals and another on 3, the gauge
    // above is 2 and the samples here are 2 and 3.
    for (const auto& [ip, count] : status.sharedAddresses()) {
        // A fresh copy for each address, so that the "ip" label of one does not pile up on the
        // next.
        Labels labels = site;
        labels.emplace_back("ip", discovery::addressText(ip));
        out.sample("ombrix_shared_address_terminals", labels, std::to_string(count));
    }
}

} // namespace

std::string metricsText(const session::WatchStatus& status, const MetricsLabels& labels) {
    Exposition out;
    writeWatch(out, status, {{"site", visible(labels.site)}});
    writeTerminals(out, status, labels);
    return out.take();
}

} // namespace ombrix::lists
