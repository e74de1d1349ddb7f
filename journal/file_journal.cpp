#include "journal/file_journal.h"

#include "config/setting_table.h"
#include "discovery/cell_text.h"
#include "protocol/latin1.h"
#include "protocol/requests.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

namespace ombrix::journal {
namespace {

using nlohmann::ordered_json;

// Each setting under its key: numbers as JSON numbers, the rest as every output writes them.
ordered_json settingsJson(const protocol::ConfigSettings& s) {
    ordered_json json = ordered_json::object();
    for (const auto& row : config::SettingRows) {
        const config::SettingValue value = config::valueIn(row.setting, s);
        if (const auto* number = std::get_if<std::uint16_t>(&value)) {
            json[row.key] = *number;
        } else {
            json[row.key] = config::valueText(value);
        }
    }
    return json;
}

std::optional<config::SettingValue> valueInJson(config::Setting setting, const nlohmann::json& json) {
    if (json.is_number_unsigned() && config::rowOf(setting).kind == config::SettingKind::Number) {
        const auto number = json.get<std::uint64_t>();
        if (number > 0xFFFF) return std::nullopt;
        return config::SettingValue{static_cast<std::uint16_t>(number)};
    }
    if (!json.is_string()) return std::nullopt;
    auto read = config::valueFromText(setting, json.get<std::string>());
    if (auto* value = std::get_if<config::SettingValue>(&read)) return std::move(*value);
    return std::nullopt;
}

ordered_json recordJson(const protocol::DeviceRecord& r) {
    ordered_json json = {{"model", protocol::utf8FromLatin1(r.modelName)}};
    json.update(settingsJson(protocol::settingsReported(r)));
    json["web_port"] = r.webPort;
    return json;
}

ordered_json entryHead(const std::string& computer, const std::string& front, const std::string& event,
                       const protocol::MacAddress& mac) {
    return {{"time", utcNow()},
            {"pc", protocol::utf8FromLatin1(computer)},
            {"front", front},
            {"event", event},
            {"mac", discovery::macText(mac)}};
}

bool endsTorn(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in || in.tellg() <= 0) return false;
    in.seekg(-1, std::ios::end);
    return in.get() != '\n';
}

std::string line(const ordered_json& entry) {
    return entry.dump(-1, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

} // namespace

std::string utcNow() {
    using namespace std::chrono;
    const auto now = floor<seconds>(system_clock::now());
    const auto day = floor<days>(now);
    const year_month_day date{day};
    const hh_mm_ss time{now - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02ld:%02ld:%02lldZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<long>(time.hours().count()), static_cast<long>(time.minutes().count()),
                  static_cast<long long>(time.seconds().count()));
    return text;
}

void FileJournal::recordChange(const session::ChangeRecord& change) {
    ordered_json entry = entryHead(m_place.computer, change.front, "change", change.after.mac);
    entry["model"] = change.before ? protocol::utf8FromLatin1(change.before->modelName) : std::string();
    entry["before"] = change.before ? recordJson(*change.before) : ordered_json();
    entry["after"] = settingsJson(change.after);
    entry["short_request"] = change.shortRequest;
    entry["sent_from"] = change.sentFrom;
    entry["acknowledgements"] = {{"success", change.successes}, {"failure", change.failures}};
    entry["error"] = change.error ? ordered_json(*change.error) : ordered_json();
    append(line(entry));
}

void FileJournal::recordVerification(const session::VerificationRecord& verification) {
    ordered_json entry = entryHead(m_place.computer, verification.front, "verification", verification.mac);
    entry["result"] = verification.result;
    append(line(entry));
}

void FileJournal::problem(const std::string& what) {
    if (m_reported) return;
    m_reported = true;
    if (m_place.reportProblem) m_place.reportProblem(what);
}

void FileJournal::append(const std::string& text) {
    if (m_place.folder.empty()) return problem("the system names no folder for the journal of changes");
    std::error_code error;
    std::filesystem::create_directories(m_place.folder, error);
    const auto file = path();
    if (std::filesystem::file_size(file, error) >= m_place.rotateAtBytes && !error) {
        std::filesystem::rename(file, m_place.folder / "journal.1.jsonl", error);
    }
    // A line torn by a crash ends without its line end; the next entry starts on a line of its own.
    const bool torn = endsTorn(file);
    std::FILE* out = std::fopen(file.string().c_str(), "ab");
    if (!out) return problem("the journal of changes cannot be written: " + file.string());
    const std::string whole = torn ? "\n" + text : text;
    const bool written = std::fwrite(whole.data(), 1, whole.size(), out) == whole.size();
    const bool flushed = !m_place.flush || m_place.flush(out);
    const bool closed = std::fclose(out) == 0;
    if (!written || !flushed || !closed) problem("the journal of changes cannot be written: " + file.string());
}

std::optional<protocol::ConfigSettings> settingsInEntry(std::string_view line, std::string_view part) {
    const nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
    if (!entry.is_object()) return std::nullopt;
    const auto found = entry.find(part);
    if (found == entry.end() || !found->is_object()) return std::nullopt;
    protocol::ConfigSettings settings;
    if (const auto mac = entry.find("mac"); mac != entry.end() && mac->is_string()) {
        settings.mac = discovery::parseMac(mac->get<std::string>()).value_or(protocol::MacAddress{});
    }
    for (const auto& row : config::SettingRows) {
        const auto value = found->find(row.key);
        if (value == found->end()) return std::nullopt;
        const auto read = valueInJson(row.setting, *value);
        if (!read) return std::nullopt;
        config::putValue(row.setting, *read, settings);
    }
    return settings;
}

std::vector<std::string> readJournalLines(const std::filesystem::path& folder) {
    std::vector<std::string> lines;
    for (const char* name : {"journal.1.jsonl", "journal.jsonl"}) {
        std::ifstream in(folder / name, std::ios::binary);
        for (std::string text; std::getline(in, text);) {
            if (nlohmann::json::accept(text)) lines.push_back(text);
        }
    }
    return lines;
}

} // namespace ombrix::journal
