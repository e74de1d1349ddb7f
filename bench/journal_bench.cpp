// ombrix-bench-journal: 10,000 changes appended to the journal as the programs append them (a
// line each, flushed to the disk each time, rotated at 1 MiB) in a fresh folder under /tmp, then
// `ombrix log` over them in each format. Prints the time per entry and per log.
#include "cli/program.h"
#include "journal/file_journal.h"
#include "platform/user_files.h"
#include "testkit/answers.h"
#include "testkit/doubles.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>

namespace {

using namespace ombrix;
using Clock = std::chrono::steady_clock;

constexpr int Entries = 10'000;

// Keeps fractions of a millisecond, which the time per entry needs.
double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// `ombrix log --format FORMAT`, as a user runs it.
void ombrixLog(cli::Environment& env, const char* format) {
    // All the words are in place before pointers to their characters are taken, because a vector
    // that grows may move its strings. Both vectors outlive the call.
    std::vector<std::string> words = {"ombrix", "log", "--format", format};
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    cli::runProgram(static_cast<int>(argv.size()), argv.data(), env);
}

} // namespace

int main() {
    // The clock's count in the name gives each run its own folder, so entries left by an earlier
    // run are not counted.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("ombrix-bench-journal-" + std::to_string(Clock::now().time_since_epoch().count()));
    journal::FileJournal journal({folder, platform::computerName(), platform::flushToDisk,
                                  [](const std::string& problem) { std::fprintf(stderr, "%s\n", problem.c_str()); }});
    journal::ChangeRecord change;
    change.front = "ombrix set";
    change.sentFrom = {"10.51.1.1", "10.51.2.1"};
    change.successes = 1;
    const auto start = Clock::now();
    for (int i = 0; i < Entries; ++i) {
        change.before = testing::deviceRecord(static_cast<std::uint8_t>(i), {10, 51, 1, 10});
        // The new settings start as the ones reported before, and then only the terminal ID is
        // set. It runs from 0 to 9,999, which fits in 16 bits, while the cast to 8 bits above
        // wraps: i = 300 gives 44.
        protocol::ConfigSettings after = protocol::settingsReported(*change.before);
        after.terminalId = static_cast<std::uint16_t>(i);
        change.after = after;
        journal.recordChange(change);
    }
    const double appendMs = msSince(start);
    // Adds up the whole folder, since rotation leaves the journal in more than one file.
    std::uintmax_t bytes = 0;
    for (const auto& file : std::filesystem::directory_iterator(folder)) bytes += file.file_size();

    // The doubles only fill the environment's places; the journal is the real one, written above.
    testing::RecordingEndpointMaker endpoint;
    testing::FixedAdapterListing adapters;
    testing::RecordingPause pause;
    testing::RecordingUrlOpener opener;
    std::printf("journal: %d entries appended in %.0f ms, %.3f ms each (flushed to the disk each); %ju bytes kept\n",
                Entries, appendMs, appendMs / Entries, bytes);
    std::printf("RESULT journal_append_ms_per_entry %.3f\n", appendMs / Entries);
    std::printf("RESULT journal_bytes_kept %ju\n", bytes);
    for (const char* name : {"table", "csv", "json"}) {
        // New streams for each format, so the size printed belongs to that format alone. Writing
        // to memory keeps a terminal's speed out of the time.
        std::ostringstream out, err;
        cli::Environment env{endpoint, adapters, pause, opener, out, err, false, &journal, true, nullptr};
        const auto logStart = Clock::now();
        ombrixLog(env, name);
        // Read before the text is copied out of the stream, so the copy is not timed.
        const double logMs = msSince(logStart);
        const std::string text = out.str();
        std::printf("ombrix log --format %s: %.0f ms, %zu bytes\n", name, logMs, text.size());
        std::printf("RESULT journal_log_%s_ms %.0f\n", name, logMs);
    }
    // The CSV log is run once more, untimed, because the loop's streams are gone by now.
    std::ostringstream csv, err;
    cli::Environment env{endpoint, adapters, pause, opener, csv, err, false, &journal, true, nullptr};
    ombrixLog(env, "csv");
    const std::string text = csv.str();
    // One line is the header: 10,001 line ends are 10,000 entries. This holds as long as no field
    // contains a line break.
    const long rows = static_cast<long>(std::count(text.begin(), text.end(), '\n')) - 1;
    std::printf("RESULT journal_log_entries %ld\n", rows);
    // Comes last, since the log above still reads from the folder.
    std::filesystem::remove_all(folder);
    return 0;
}
