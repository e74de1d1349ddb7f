#pragma once
// One session for one command: the view, the hand-over queue, and the searches and changes a
// command makes through them.
#include "cli/cli_view.h"
#include "cli/commands.h"
#include "cli/terminal_rows.h"
#include "session/session.h"

namespace ombrix::cli {

class CliSession {
public:
    CliSession(Environment& env, int waitMs);

    const discovery::LocalAddressTable& localAddresses() const { return m_session.localAddresses(); }
    // Whether a request can leave at all; says why not on standard error.
    bool canSend() const;
    // One discovery cycle as the window runs it; the rows, or nullopt after an endpoint error
    // (printed). When the system dropped answers for want of buffer room, it says so and searches
    // once more, adding the terminals only the second search found; every row then carries a
    // warning that answers were lost.
    std::optional<std::vector<TerminalRow>> scan(const SearchOptions& search);
    // Sends the request for the MAC from every usable address and returns the acknowledgements'
    // texts; nullopt when nothing could be sent (the reason is printed).
    std::optional<std::vector<std::string>> change(const std::string& mac, const config::EditorFields& fields);
    // The terminal's web page, as the window opens it.
    bool openWebPage(const std::string& mac);
    std::optional<std::string> webPageAddress(const std::string& mac) const;

private:
    std::optional<std::vector<TerminalRow>> searchOnce(const SearchOptions& search);
    int rowOf(const std::string& mac) const;

    Environment& m_env;
    session::CallQueue m_calls;
    CliView m_view;
    session::Session m_session;
    std::vector<platform::Adapter> m_adapters;
};

} // namespace ombrix::cli
