#include "journal/file_journal.h"

#include "config/setting_table.h"
#include "platform/locked_file.h"
#include "platform/utc_now.h"
#include "protocol/ipv4.h"
#include "protocol/latin1.h"
#include "protocol/mac_address.h"
#include "protocol/requests.h"

#include <algorithm>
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
    return {{"time", platform::utcNow()},
            {"pc", protocol::utf8FromLatin1(computer)},
            {"front", front},
            {"event", event},
            {"mac", protocol::macText(mac)}};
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

// A path in UTF-8, whatever the system's code page.
std::string pathText(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

// How deep the line's arrays and objects nest, outside strings; stops counting past `limit`.
int nestingDepth(std::string_view text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size() && deepest <= limit; ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        if (c == '[' || c == '{') deepest = std::max(deepest, ++depth);
        if (c == ']' || c == '}') --depth;
    }
    return deepest;
}

bool isTextOrNull(const nlohmann::json& entry, const char* key) {
    const auto found = entry.find(key);
    return found == entry.end() || found->is_string() || found->is_null();
}

bool isObjectOrNull(const nlohmann::json& entry, const char* key) {
    const auto found = entry.find(key);
    return found == entry.end() || found->is_object() || found->is_null();
}

// An entry as the writer writes it: the fields every reader takes are of their kind.
bool wellShaped(const nlohmann::json& entry) {
    if (!entry.is_object()) return false;
    for (const char* key : {"time", "front", "event", "mac", "model", "pc", "error", "result", "job"}) {
        if (!isTextOrNull(entry, key)) return false;
    }
    if (!isObjectOrNull(entry, "before") || !isObjectOrNull(entry, "after") || !isObjectOrNull(entry, "replaces")) {
        return false;
    }
    if (const auto acks = entry.find("acknowledgements"); acks != entry.end()) {
        if (!acks->is_object()) return false;
        for (const auto& [key, count] : acks->items()) {
            if (!count.is_number_unsigned()) return false;
        }
    }
    if (const auto from = entry.find("sent_from"); from != entry.end()) {
        if (!from->is_array()) return false;
        for (const auto& address : *from) {
            if (!address.is_string()) return false;
        }
    }
    return true;
}

bool readableEntry(std::string_view text) {
    if (text.size() > MaxEntryBytes || nestingDepth(text, MaxEntryDepth) > MaxEntryDepth) return false;
    return wellShaped(nlohmann::json::parse(text, nullptr, false));
}

} // namespace

void FileJournal::recordChange(const ChangeRecord& change) {
    ordered_json entry = entryHead(m_place.computer, change.front, "change", change.after.mac);
    entry["model"] = change.before ? protocol::utf8FromLatin1(change.before->modelName) : std::string();
    entry["before"] = change.before ? recordJson(*change.before) : ordered_json();
    entry["after"] = settingsJson(change.after);
    entry["short_request"] = change.shortRequest;
    entry["sent_from"] = change.sentFrom;
    entry["acknowledgements"] = {{"success", change.successes}, {"failure", change.failures}};
    entry["error"] = change.error ? ordered_json(*change.error) : ordered_json();
    if (!change.undoes.empty()) entry["undoes"] = change.undoes;
    if (!change.job.empty()) entry["job"] = change.job;
    if (change.replaces) {
        entry["replaces"] = {{"mac", protocol::macText(change.replaces->mac)}, {"door", change.replaces->door}};
    }
    append(line(entry));
}

void FileJournal::recordVerification(const VerificationRecord& verification) {
    ordered_json entry = entryHead(m_place.computer, verification.front, "verification", verification.mac);
    entry["result"] = verification.result;
    append(line(entry));
}

JournalReading FileJournal::read() const {
    // Without a data folder there is no journal, and none is looked for in the working folder.
    return m_place.folder.empty() ? JournalReading{} : readJournal(m_place.folder);
}

void FileJournal::problem(const std::string& what) {
    if (m_reported) return;
    m_reported = true;
    if (m_place.reportProblem) m_place.reportProblem(what);
}

// The size check, the rotation and the append are one step under the journal's lock, so that two
// programs writing at once neither rotate twice (the second rename would put a fresh journal over
// the one just kept) nor interleave their lines.
void FileJournal::append(const std::string& text) {
    if (m_place.folder.empty()) return problem("the system names no folder for the journal of changes");
    std::error_code error;
    std::filesystem::create_directories(m_place.folder, error);
    const auto file = path();
    const platform::FileLock lock(m_place.folder / "journal.lock");
    if (!lock.held())
        return problem("the journal of changes cannot be written (nor its lock taken): " + pathText(file));
    if (std::filesystem::file_size(file, error) >= m_place.rotateAtBytes && !error) {
        if (m_place.beforeRotation) m_place.beforeRotation();
        std::filesystem::rename(file, m_place.folder / "journal.1.jsonl", error);
    }
    // A line torn by a crash ends without its line end; the next entry starts on a line of its own.
    const bool torn = endsTorn(file);
    std::FILE* out = platform::openForAppend(file);
    if (!out) return problem("the journal of changes cannot be written: " + pathText(file));
    const std::string whole = torn ? "\n" + text : text;
    const bool written = std::fwrite(whole.data(), 1, whole.size(), out) == whole.size();
    const bool flushed = !m_place.flush || m_place.flush(out);
    const bool closed = std::fclose(out) == 0;
    if (!written || !flushed || !closed) problem("the journal of changes cannot be written: " + pathText(file));
}

std::optional<protocol::ConfigSettings> settingsInEntry(std::string_view line, std::string_view part) {
    const nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
    if (!entry.is_object()) return std::nullopt;
    const auto found = entry.find(part);
    if (found == entry.end() || !found->is_object()) return std::nullopt;
    protocol::ConfigSettings settings;
    if (const auto mac = entry.find("mac"); mac != entry.end() && mac->is_string()) {
        settings.mac = protocol::parseMac(mac->get<std::string>()).value_or(protocol::MacAddress{});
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

namespace {

// The next line of `in` without its line feed, kept only up to MaxEntryBytes + 1 bytes (enough to
// tell it is too long), so that a single line of hundreds of megabytes is never held whole; what
// is read counts against `budget`, and reading stops once it is spent. False when nothing is left.
bool nextBoundedLine(std::istream& in, std::string& text, std::uintmax_t& budget) {
    text.clear();
    std::streambuf& bytes = *in.rdbuf();
    bool any = false;
    for (; budget > 0; --budget) {
        const auto c = bytes.sbumpc();
        if (c == std::char_traits<char>::eof()) break;
        any = true;
        if (c == '\n') {
            --budget;
            return true;
        }
        if (text.size() <= MaxEntryBytes) text += static_cast<char>(c);
    }
    return any;
}

} // namespace

JournalReading readJournal(const std::filesystem::path& folder) {
    JournalReading reading;
    for (const char* name : {"journal.1.jsonl", "journal.jsonl"}) {
        const auto file = folder / name;
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error)) continue;
        std::ifstream in(file, std::ios::binary);
        std::uintmax_t budget = MaxJournalFileBytes;
        for (std::string text; nextBoundedLine(in, text, budget);) {
            if (text.empty()) continue;
            if (readableEntry(text)) {
                reading.lines.push_back(std::move(text));
            } else {
                ++reading.unreadable;
            }
        }
    }
    return reading;
}

} // namespace ombrix::journal
