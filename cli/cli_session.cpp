/*
 * Drives a session::Session to completion for one command, without an event loop. Work that the
 * session hands over waits in m_calls until runAll runs it, and the texts it shows collect in
 * m_view until they are taken. Each step therefore runs the queue and empties the view at fixed
 * points, so that a text is credited to the step that caused it.
 */
#include "cli/cli_session.h"

#include "config/selection.h"

#include <algorithm>

namespace ombrix::cli {

// m_calls and m_view are declared before m_session because the session is built on them. A wait
// below 500 ms is raised to 500: 200 becomes 500, while 3000 stays.
CliSession::CliSession(Environment& env, int waitMs)
    : m_env(env), m_view(m_calls, env.err, env.errIsTerminal),
      m_session({env.endpoint, env.adapters, env.pause, env.urlOpener, {std::max(waitMs, 500), 100}}, m_view,
                [this](std::function<void()> call) { m_calls.push(std::move(call)); }) {
    m_session.prepare();
    // Taken here so that an error from prepare() does not make the first searchOnce look failed.
    for (const auto& error : m_view.takeExceptions()) m_env.err << "ombrix: " << error << '\n';
    try {
        m_adapters = env.adapters.list();
    } catch (const platform::AdapterListingError&) {
        // The inventory reported nothing either; no subnet is then known.
    }
}

std::optional<std::vector<TerminalRow>> CliSession::scan(const SearchOptions& search) {
    auto rows = searchOnce(search);
    const auto lost = m_session.search().lostAnswers();
    // An unknown count of lost answers is treated like zero: the rows go back without a repeat or
    // a warning.
    if (!rows || !lost || *lost == 0) return rows;
    m_env.err << "ombrix: " << *lost << " answers were lost to a full receive buffer; searching once more\n";
    std::string note = std::to_string(*lost) + " answers to this search were lost to a full receive buffer; it was "
                                               "repeated once and the results merged";
    // If the repeat fails, the rows of the first search are still returned, with the note.
    if (const auto again = searchOnce(search)) {
        for (const auto& row : *again) {
            // The first search's row wins for a MAC found twice: A and B, then B and C, give A, B
            // and C, with B as first read.
            if (!findRow(*rows, row.mac)) rows->push_back(row);
        }
        const auto lostAgain = m_session.search().lostAnswers();
        if (lostAgain && *lostAgain > 0) {
            m_env.err << "ombrix: the repeated search lost " << *lostAgain
                      << " answers too; terminals may be missing\n";
            note += "; the repeat lost " + std::to_string(*lostAgain) + " answers too";
        }
    }
    // The loss concerns the search as a whole, so the note goes on rows from both passes, and only
    // now that its text is complete.
    for (auto& row : *rows) row.warnings.push_back(note);
    return rows;
}

std::optional<std::vector<TerminalRow>> CliSession::searchOnce(const SearchOptions& search) {
    const bool specific = search.target || search.sweep;
    // A target takes precedence over a sweep. The sweep's prefix gets ".0", whose last digit
    // CliView::setProgress replaces with the current position.
    const std::string target = search.target ? *search.target : search.sweep ? *search.sweep + ".0" : "";
    m_view.setSearch(specific, target);
    m_session.refresh(specific ? session::SearchMode::SpecificAddress : session::SearchMode::Broadcast, target);
    m_calls.runAll();
    m_view.takeMessages(); // acknowledgements of other tools' requests are no answer to a search
    const auto errors = m_view.takeExceptions();
    for (const auto& error : errors) m_env.err << "ombrix: " << error << '\n';
    if (!errors.empty()) return std::nullopt;
    return terminalRows(m_session.search(), m_adapters);
}

std::optional<std::vector<std::string>> CliSession::change(const std::string& mac, const config::EditorFields& fields) {
    m_session.pickTerminal(mac);
    m_session.alter(fields);
    // Refusals and acknowledgements arrive through the same messages, told apart only by when they
    // are taken: before runAll they are refusals, after it acknowledgements. Taking them later
    // would report a refused field as an answer.
    const auto refused = m_view.takeMessages();
    const auto errors = m_view.takeExceptions();
    for (const auto& text : refused) m_env.err << "ombrix: " << text << '\n';
    for (const auto& error : errors) m_env.err << "ombrix: " << error << '\n';
    if (!refused.empty() || !errors.empty()) return std::nullopt;
    m_calls.runAll();
    return m_view.takeMessages();
}

bool CliSession::canSend() const {
    const auto& addresses = m_session.localAddresses();
    for (int i = 0; i < addresses.count; ++i) {
        if (addresses.usable(i)) return true;
    }
    m_env.err << "ombrix: this PC has no usable IPv4 address; nothing was sent\n";
    return false;
}

// Device rows count from 1 to deviceCount() inclusive. The MAC must be spelled as the table spells
// it; -1 means that no row has it.
int CliSession::rowOf(const std::string& mac) const {
    const auto& table = m_session.deviceTable();
    for (int row = 1; row <= table.deviceCount(); ++row) {
        if (table.cell(discovery::MacAddressColumn, row) == mac) return row;
    }
    return -1;
}

bool CliSession::openWebPage(const std::string& mac) {
    const int row = rowOf(mac);
    if (row < 0) return false;
    m_session.openWebPage(row);
    return true;
}

std::optional<std::string> CliSession::webPageAddress(const std::string& mac) const {
    const int row = rowOf(mac);
    if (row < 0) return std::nullopt;
    return config::webPageAddress(m_session.deviceTable(), row);
}

} // namespace ombrix::cli
