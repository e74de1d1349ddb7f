#include "cli/command_run.h"

#include "files/site_file.h"
#include "text/shown_text.h"
#include "words/inventory_report.h"
#include "words/journal_report.h"
#include "words/search_words.h"

namespace ombrix::cli {

namespace {

// A target wins over a sweep; with neither, the default SearchTarget is used.
session::SearchTarget searchTargetOf(const SearchOptions& search) {
    if (search.target) return {session::SearchMode::SpecificAddress, *search.target};
    if (search.sweep) return {session::SearchMode::SpecificAddress, *search.sweep + ".0"};
    return {};
}

// "--skip vpn0 names no adapter or address of this PC", once as a command starts: nothing to
// leave out (the adapter may come later). A --from that names nothing was refused before.
void tellUnmatchedSkips(Environment& env) {
    if (env.adapterChoice.skip.empty()) return;
    try {
        // The list of --from items is left empty so that only --skip items can come back as
        // unmatched.
        for (const auto& item : session::unmatchedItems(env.adapters.list(), {{}, env.adapterChoice.skip})) {
            env.err << "ombrix: warning: --skip \"" << text::bytesText(item)
                    << "\" names no adapter or address of this PC\n";
        }
    } catch (const platform::AdapterListingError&) {
        // The session says so as it starts.
    }
}

} // namespace

CommandRun::CommandRun(Environment& env, int waitMs) : m_env(env), m_progress(env) {
    tellUnmatchedSkips(env);
    session::SessionServices services{
        {env.adapters, env.pause, env.urlOpener, {waitMs, 100}, env.journal, env.adapterChoice}};
    services.endpoints = &env.endpoints;
    // The callback keeps `this` and uses m_progress, which is declared before m_session and so is
    // destroyed after it.
    m_session = std::make_unique<session::Session>(
        services, [this](const session::SearchProgress& p) { m_progress.show(words::searchProgressText(p)); });
}

std::optional<session::Inventory> CommandRun::search(const SearchOptions& options) {
    session::Inventory inventory = m_session->search(searchTargetOf(options));
    // Without this, the first trouble line would be written onto the end of the progress text.
    m_progress.clear();
    sayEach(m_env, words::searchTroubleLines(inventory));
    // Comes after the trouble lines, so a caller that gets nullopt need not explain the failure
    // again.
    if (inventory.failed()) return std::nullopt;
    return inventory;
}

void CommandRun::tellNothingAnswered(const std::string& what) {
    sayEach(m_env, words::nothingAnsweredLines(what, searchedFrom(), m_env.adapterChoice.any()));
}

void CommandRun::tellSilent(const protocol::MacAddress& named, const session::Inventory& inventory) {
    // An inventory with no terminals at all points to the network rather than to the one named, so
    // the general explanation is given.
    if (inventory.terminals.empty()) {
        tellNothingAnswered(protocol::macText(named) + " did not answer");
    } else {
        sayEach(m_env, words::silentNamedLines(named, inventory, searchedFrom()));
    }
}

std::optional<std::vector<platform::Adapter>> listedAdapters(Environment& env) {
    try {
        return env.adapters.list();
    } catch (const platform::AdapterListingError& error) {
        env.err << "ombrix: " << text::oneLine(error.what()) << "; nothing was sent\n";
        return std::nullopt;
    }
}

void sayEach(Environment& env, const std::vector<std::string>& lines) {
    for (const auto& line : lines) env.err << "ombrix: " << line << '\n';
}

// Without a path this succeeds and leaves `site` untouched. With one, `site` is replaced even when
// there were problems, so a caller must not use it after false.
bool readSite(Environment& env, const std::optional<std::string>& path, files::BatchFile& site) {
    if (!path) return true;
    auto reading = files::readSiteFile(*path);
    sayEach(env, reading.problems);
    site = std::move(reading.site);
    return reading.problems.empty();
}

void tellUnreadable(Environment& env, std::size_t unreadableEntries) {
    if (unreadableEntries > 0) env.err << "ombrix: " << words::unreadableEntriesText(unreadableEntries) << '\n';
}

} // namespace ombrix::cli
