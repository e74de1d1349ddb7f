#pragma once
// The journal of changes as a file of JSON lines in the user's data folder: one line appended and
// flushed to the disk per request sent (and per verification). A journal that cannot be written
// is reported once and never stops a change. At 1 MiB the file becomes journal.1.jsonl (the one
// before that goes) and a new one starts.
#include "journal/change_journal.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ombrix::journal {

struct JournalPlace {
    std::filesystem::path folder;                          // empty: the system names no data folder
    std::string computer;                                  // the PC's name, written in every entry
    std::function<bool(std::FILE*)> flush;                 // to the disk; false when it failed
    std::function<void(const std::string&)> reportProblem; // called at most once
    std::uintmax_t rotateAtBytes = 1 << 20;
    // For tests: called under the lock, after the size check has asked for a rotation and before
    // the rename, so a second writer can be started in between.
    std::function<void()> beforeRotation = nullptr;
};

class FileJournal final : public ChangeJournal {
public:
    explicit FileJournal(JournalPlace place) : m_place(std::move(place)) {}

    void recordChange(const ChangeRecord& change) override;
    void recordVerification(const VerificationRecord& verification) override;
    JournalReading read() const override;

    std::filesystem::path path() const { return m_place.folder / "journal.jsonl"; }

private:
    void append(const std::string& line);
    void problem(const std::string& what);

    JournalPlace m_place;
    bool m_reported = false;
};

// The entries of the journal in that folder (see JournalReading); a line is unreadable when torn
// by a crash, not JSON, of another shape, longer than MaxEntryBytes or nested deeper than
// MaxEntryDepth. Only regular files are read (never a FIFO or a device in the journal's place),
// each up to MaxJournalFileBytes.
inline constexpr std::size_t MaxEntryBytes = 64 * 1024;
inline constexpr int MaxEntryDepth = 16;
inline constexpr std::uintmax_t MaxJournalFileBytes = 16 * 1024 * 1024;
JournalReading readJournal(const std::filesystem::path& folder);
inline std::vector<std::string> readJournalLines(const std::filesystem::path& folder) {
    return readJournal(folder).lines;
}

// The settings an entry's "before" or "after" holds, with the entry's MAC, read back through the
// settings' table to the values that were recorded; nullopt when a setting is missing or unreadable.
std::optional<protocol::ConfigSettings> settingsInEntry(std::string_view line, std::string_view part);

} // namespace ombrix::journal
