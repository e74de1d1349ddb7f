/*
 * Builds the whole metrics page as one string on each call, from the watch's status, the given
 * labels and the process's figures. metricsText runs the writers in turn over one Exposition,
 * which appends each family's HELP and TYPE lines and then its samples. Labels travel as name and
 * value pairs until a sample is written, and labelValue escapes each value at that point. No state
 * is kept between calls.
 */
#include "pages/metrics_text.h"

#include "config/setting_table.h"
#include "protocol/ipv4.h"
#include "protocol/latin1.h"
#include "protocol/mac_address.h"
#include "text/shown_text.h"

#include <utility>
#include <vector>

namespace ombrix::pages {
namespace {

using Labels = std::vector<std::pair<std::string, std::string>>;

// Leaves out each pair with an empty value, which Prometheus treats the same as a missing label.
// With an empty site, the pairs site and mac give {mac="..."}; if all values are empty, not even
// the braces are written. Names go out unescaped, so they must already be valid label names.
std::string labelText(const Labels& labels) {
    std::string out;
    for (const auto& [name, value] : labels) {
        if (value.empty()) continue;
        out += out.empty() ? "{" : ",";
        out += name;
        out += "=\"";
        out += labelValue(value);
        out += '"';
    }
    return out.empty() ? out : out + "}";
}

// Milliseconds as seconds with three decimals, without a trip through floating point.
std::string secondsText(std::int64_t ms) {
    const char* sign = ms < 0 ? "-" : "";
    // The negation is done unsigned because negating the smallest int64 value would overflow. The
    // sign is kept apart from the magnitude, so that -500 still reads "-0.500" although its whole
    // seconds are 0.
    const std::uint64_t magnitude = ms < 0 ? 0 - static_cast<std::uint64_t>(ms) : static_cast<std::uint64_t>(ms);
    std::string fraction = std::to_string(magnitude % 1000);
    // Pads to three digits: 1005 ms leaves a remainder of 5, which becomes "005" and so "1.005"
    // rather than "1.5".
    fraction.insert(0, 3 - fraction.size(), '0');
    std::string out = sign;
    out += std::to_string(magnitude / 1000);
    out += '.';
    out += fraction;
    return out;
}

class Exposition {
public:
    // Call this before the family's samples, and start the next family only after the last of
    // them, because the format wants a family's lines in one group. The help text goes out
    // unescaped, so it must hold no backslash or line feed.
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
    void sample(std::string_view name, const Labels& labels, const std::string& value) {
        m_text += name;
        m_text += labelText(labels);
        m_text += ' ';
        m_text += value;
        m_text += '\n';
    }
    // A family of one sample.
    void single(const char* name, const char* type, const char* help, const Labels& labels, const std::string& value) {
        family(name, type, help);
        sample(name, labels, value);
    }
    // Moves the text out, so this must be the last call on the object.
    std::string take() { return std::move(m_text); }

private:
    std::string m_text;
};

// The pair that the terminal series share. infoLabels starts from it too, which is what lets a
// rule join the info series to the others.
Labels terminalLabels(const MetricsLabels& given, const protocol::MacAddress& mac) {
    return {{"site", given.site}, {"mac", protocol::macText(mac)}};
}

// The door, the model and the settings as the other outputs write them, under the same keys, and
// the web port. A terminal that never answered has only its door.
Labels infoLabels(const MetricsLabels& given, const session::TerminalStatus& terminal) {
    Labels labels = terminalLabels(given, terminal.record.mac);
    if (const auto* door = session::doorOf(given.doors, terminal.record.mac)) {
        labels.emplace_back("name", door->name);
        labels.emplace_back("location", door->location);
        labels.emplace_back("note", door->note);
    }
    // Stops before the record is read, so that values no terminal reported don't appear as its
    // model and settings.
    if (terminal.answers == 0) return labels;
    labels.emplace_back("model", text::utf8FromBytes(terminal.record.modelName));
    const auto settings = protocol::settingsReported(terminal.record);
    // Each row of the setting table becomes a label, so a row added there appears here too. Its
    // key must be a valid label name and differ from the other names in this list.
    for (const auto& row : config::SettingRows) {
        labels.emplace_back(row.key, config::valueText(config::valueIn(row.setting, settings)));
    }
    labels.emplace_back("web_port", std::to_string(terminal.record.webPort));
    return labels;
}

// Goes over the terminals once per family, not once per terminal, because a family's samples must
// stay together under its header.
void writeTerminals(Exposition& out, const session::WatchStatus& status, const MetricsLabels& given) {
    const auto& terminals = status.terminals();
    out.family("ombrix_terminal_up", "gauge",
               "Whether the terminal answered the watch's last search (1) or not (0); an expected terminal reads 0 "
               "until it answers.");
    for (const auto& [mac, terminal] : terminals) {
        out.sample("ombrix_terminal_up", terminalLabels(given, mac), terminal.answeredLast ? "1" : "0");
    }
    out.family("ombrix_terminal_last_answer_timestamp_seconds", "gauge",
               "When the terminal last answered a search, in seconds since the Unix epoch.");
    for (const auto& [mac, terminal] : terminals) {
        // Without an answer there is no time to report, and a 0 would read as 1970.
        if (terminal.answers == 0) continue;
        out.sample("ombrix_terminal_last_answer_timestamp_seconds", terminalLabels(given, mac),
                   secondsText(terminal.lastAnswerMs));
    }
    out.family("ombrix_terminal_changes_total", "counter",
               "Searches that found the terminal's settings changed since the search before.");
    for (const auto& [mac, terminal] : terminals) {
        out.sample("ombrix_terminal_changes_total", terminalLabels(given, mac), std::to_string(terminal.changes));
    }
    out.family("ombrix_terminal_info", "gauge",
               "The terminal's door from the site file, and its model and settings as it last answered, as labels.");
    // The value is a constant 1 because the labels carry the information: multiplying another
    // series by this one in a query adds the labels without changing the number.
    for (const auto& [mac, terminal] : terminals) out.sample("ombrix_terminal_info", infoLabels(given, terminal), "1");
}

void writeWatch(Exposition& out, const session::WatchStatus& status, const MetricsLabels& given) {
    const Labels site{{"site", given.site}};
    out.single("ombrix_build_info", "gauge", "The version and revision of the ombrix that serves these series.",
               {{"version", given.version}, {"revision", given.revision}}, "1");
    if (given.intervalSeconds > 0) {
        out.single("ombrix_watch_interval_seconds", "gauge", "The watch's interval between searches.", site,
                   std::to_string(given.intervalSeconds));
    }
    out.single("ombrix_watch_searches_total", "counter", "Searches the watch made.", site,
               std::to_string(status.searches()));
    out.single("ombrix_watch_search_failures_total", "counter",
               "Searches that failed (no local address, a socket error).", site,
               std::to_string(status.failedSearches()));
    // A summary without quantiles: the rate of _sum divided by the rate of _count gives the mean
    // duration. It needs two samples under one header, so single doesn't fit.
    out.family("ombrix_watch_search_duration_seconds", "summary", "How long the searches took, with their repeats.");
    out.sample("ombrix_watch_search_duration_seconds_sum", site, secondsText(status.searchMsTotal()));
    out.sample("ombrix_watch_search_duration_seconds_count", site, std::to_string(status.searches()));
    if (status.searches() > 0) {
        out.single("ombrix_watch_last_search_timestamp_seconds", "gauge",
                   "When the last search ended, in seconds since the Unix epoch.", site,
                   secondsText(status.lastSearchMs()));
    }
    out.single("ombrix_watch_answers_lost_total", "counter",
               "Answers the system dropped before the watch read them: terminals may be missing from a search.", site,
               std::to_string(status.answersLost()));
    out.single("ombrix_watch_terminals", "gauge", "Terminals the watch keeps a series of, expected ones included.",
               site, std::to_string(status.terminals().size()));
    out.single("ombrix_watch_terminals_evicted_total", "counter",
               "Unexpected terminals whose series were let go to keep the watch within its bound.", site,
               std::to_string(status.evicted()));
    out.single("ombrix_watch_shared_addresses", "gauge", "IP addresses that two or more terminals report.", site,
               std::to_string(status.sharedAddresses().size()));
    out.family("ombrix_shared_address_terminals", "gauge",
               "Terminals reporting an IP address that another reports too.");
    for (const auto& [ip, count] : status.sharedAddresses()) {
        Labels labels = site;
        labels.emplace_back("ip", protocol::ipv4Text(ip));
        out.sample("ombrix_shared_address_terminals", labels, std::to_string(count));
    }
}

// The process's figures under the names Prometheus' client libraries give them.
void writeProcess(Exposition& out, const platform::ProcessFigures& process) {
    // Each figure is tested for presence, not for its value, so an absent one is left out while a
    // real 0 is still written.
    if (process.startedMs) {
        out.single("process_start_time_seconds", "gauge", "Start time of the process since the Unix epoch in seconds.",
                   {}, secondsText(*process.startedMs));
    }
    if (process.residentBytes) {
        out.single("process_resident_memory_bytes", "gauge", "Resident memory size in bytes.", {},
                   std::to_string(*process.residentBytes));
    }
    if (process.openDescriptors) {
        out.single("process_open_fds", "gauge", "Number of open file descriptors.", {},
                   std::to_string(*process.openDescriptors));
    }
    if (process.maxDescriptors) {
        out.single("process_max_fds", "gauge", "Maximum number of open file descriptors.", {},
                   std::to_string(*process.maxDescriptors));
    }
}

} // namespace

std::string labelValue(std::string_view utf8) {
    return protocol::rewrittenUtf8(
        utf8,
        [](char32_t c, std::string_view bytes) -> std::string {
            if (c == '\\') return "\\\\";
            if (c == '"') return "\\\"";
            if (c == '\n') return "\\n";
            if (!text::isDirectionControl(c)) return std::string(bytes);
            std::string escape = "\\"; // the label's escape of the backslash first
            escape += text::directionControlText(c);
            return escape;
        },
        [](unsigned char) -> std::string { return "\xEF\xBF\xBD"; });
}

std::string metricsText(const session::WatchStatus& status, const MetricsLabels& labels,
                        const platform::ProcessFigures& process) {
    Exposition out;
    writeWatch(out, status, labels);
    // Held back until a search is counted, since an expected terminal would otherwise read as down
    // before anything had looked for it.
    if (status.searches() > 0) writeTerminals(out, status, labels);
    writeProcess(out, process);
    return out.take();
}

} // namespace ombrix::pages
