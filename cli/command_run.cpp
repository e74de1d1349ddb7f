#include "cli/command_run.h"

#include "lists/inventory_report.h"
#include "lists/shown_text.h"

#include <algorithm>

namespace ombrix::cli {

using namespace ombrix::lists;
namespace {

std::string progressText(const session::SearchProgress& p) {
    const std::string where = " from " + lists::joined(p.from) + (p.from.size() > 1 ? " at once" : "");
    if (p.host == 0) return "searching" + where;
    return "sweeping " + p.target.substr(0, p.target.size() - 1) + std::to_string(p.host) + where + ", host " +
           std::to_string(p.host) + " of 255";
}

session::SearchSpec specOf(const SearchOptions& search) {
    if (search.target) return {session::SearchMode::SpecificAddress, *search.target};
    if (search.sweep) return {session::SearchMode::SpecificAddress, *search.sweep + ".0"};
    return {};
}

} // namespace

namespace {

// "--skip vpn0 names no adapter or address of this PC", once as a command starts: nothing to
// leave out (the adapter may come later). A --from that names nothing was refused before.
void tellUnmatchedSkips(Environment& env) {
    if (env.adapterChoice.skip.empty()) return;
    try {
        for (const auto& item : session::unmatchedItems(env.adapters.list(), {{}, env.adapterChoice.skip})) {
            env.err << "ombrix: warning: --skip \"" << bytesText(item) << "\" names no adapter or address of this PC\n";
        }
    } catch (const platform::AdapterListingError&) {
        // The session says so as it starts.
    }
}

} // namespace

CommandRun::CommandRun(Environment& env, int waitMs) : m_env(env), m_progress(env) {
    tellUnmatchedSkips(env);
    m_session = std::make_unique<session::CommandSession>(
        session::CommandServices{
            env.endpoints, env.adapters, env.pause, env.urlOpener, {waitMs, 100}, env.journal, env.adapterChoice},
        [this](const session::SearchProgress& p) { m_progress.show(progressText(p)); });
}

std::optional<session::Inventory> CommandRun::search(const SearchOptions& options) {
    session::Inventory inventory = m_session->search(specOf(options));
    m_progress.clear();
    for (const auto& error : inventory.errors) m_env.err << "ombrix: " << oneLine(error) << '\n';
    if (inventory.failed()) return std::nullopt;
    for (const auto& failure : inventory.failedAddresses) {
        m_env.err << "ombrix: the search from " << failure.address << " failed (" << oneLine(failure.error)
                  << "); the answers to the other addresses are listed\n";
    }
    if (inventory.lost > 0) {
        m_env.err << "ombrix: " << inventory.lost
                  << " answers were lost to a full receive buffer; searched once more and merged\n";
    }
    if (inventory.incomplete()) {
        m_env.err << "ombrix: the repeated search lost " << *inventory.lostOnRepeat
                  << " answers too; terminals may be missing\n";
    }
    return inventory;
}

void CommandRun::tellNothingAnswered(const std::string& what) {
    const auto from = searchedFrom();
    if (from.empty()) {
        m_env.err << (m_env.adapterChoice.any()
                          ? "ombrix: --from and --skip leave no usable IPv4 address, so nothing was searched "
                            "(ombrix interfaces shows why)\n"
                          : "ombrix: this PC has no usable IPv4 address, so nothing was searched\n");
        return;
    }
    m_env.err << "ombrix: " << what << " the search from " << lists::joined(from) << '\n'
              << "ombrix: " << BlockedAnswersText << '\n';
}

} // namespace ombrix::cli
