#include "cli/cli_session.h"

#include "config/selection.h"

#include <algorithm>

namespace ombrix::cli {

CliSession::CliSession(Environment& env, int waitMs)
    : m_env(env), m_view(m_calls, env.err, env.errIsTerminal),
      m_session({env.endpoint, env.adapters, env.pause, env.urlOpener, {std::max(waitMs, 500), 100}}, m_view,
                [this](std::function<void()> call) { m_calls.push(std::move(call)); }) {
    m_session.prepare();
    for (const auto& error : m_view.takeExceptions()) m_env.err << "ombrix: " << error << '\n';
    try {
        m_adapters = env.adapters.list();
    } catch (const platform::AdapterListingError&) {
        // The inventory reported nothing either; no subnet is then known.
    }
}

std::optional<std::vector<TerminalRow>> CliSession::scan(const SearchOptions& search) {
    const bool specific = search.target || search.sweep;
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
    const auto refused = m_view.takeMessages();
    const auto errors = m_view.takeExceptions();
    for (const auto& text : refused) m_env.err << "ombrix: " << text << '\n';
    for (const auto& error : errors) m_env.err << "ombrix: " << error << '\n';
    if (!refused.empty() || !errors.empty()) return std::nullopt;
    m_calls.runAll();
    return m_view.takeMessages();
}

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
