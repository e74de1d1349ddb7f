#pragma once
// What every command that searches or changes runs on: its session over the environment's
// platform, the progress line on standard error, and the searches and waits it makes, each said
// as a person at the screen expects.
#include "cli/options.h"
#include "files/batch_file.h"
#include "protocol/mac_address.h"
#include "session/session.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ombrix::cli {

// One line on standard error that tells what a wait is for, rewritten in place; nothing at all
// when no person watches (a pipe, a file, --quiet).
class ProgressLine {
public:
    explicit ProgressLine(const Environment& env) : m_env(env) {}
    ~ProgressLine() { clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void show(const std::string& text) {
        if (!m_env.showsProgress()) return;
        m_env.err << "\r\033[K" << text << std::flush;
        m_shown = true;
    }
    void clear() {
        if (m_shown) m_env.err << "\r\033[K" << std::flush;
        m_shown = false;
    }

private:
    const Environment& m_env;
    bool m_shown = false;
};

// What one command runs on: its session, its progress line, and the searches and waits it makes.
class CommandRun {
public:
    CommandRun(Environment& env, int waitMs);

    session::Session& session() { return *m_session; }
    ProgressLine& progress() { return m_progress; }
    Environment& env() { return m_env; }

    std::vector<std::string> searchedFrom() const { return m_session->usableAddresses(); }

    // One search, its errors and lost answers said on standard error; nullopt when it failed.
    std::optional<session::Inventory> search(const SearchOptions& options);

    // Says that nothing answered, where the search went, and what commonly stops the answers.
    void tellNothingAnswered(const std::string& what);
    // Says that the terminal named did not answer: beside the others that did (and the one it may
    // have been a typo of), or, when none did, as tellNothingAnswered says it.
    void tellSilent(const protocol::MacAddress& named, const session::Inventory& inventory);

private:
    Environment& m_env;
    ProgressLine m_progress;
    std::unique_ptr<session::Session> m_session;
};

// The PC's adapters, for a plan that asks the segment (assign, replace); nullopt after saying why
// they could not be listed and that nothing was sent.
std::optional<std::vector<platform::Adapter>> listedAdapters(Environment& env);

// Each line on standard error as "ombrix: LINE".
void sayEach(Environment& env, const std::vector<std::string>& lines);

// The site file at `path`, when one is given; false after saying why it cannot be used.
bool readSite(Environment& env, const std::optional<std::string>& path, files::BatchFile& site);

// "ombrix: 3 entries of the journal could not be read ..." on standard error, when there were any.
void tellUnreadable(Environment& env, std::size_t unreadableEntries);

} // namespace ombrix::cli
