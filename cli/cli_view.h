#pragma once
// The session's view for the command line. There is no window: it keeps the boxes' texts for the
// command to print, answers the cycle's reads with the search the command asked for, and shows a
// sweep's progress on standard error when that is a terminal.
#include "session/call_queue.h"
#include "session/session_view.h"

#include <ostream>

namespace ombrix::cli {

class CliView final : public session::SessionView {
public:
    CliView(session::CallQueue& calls, std::ostream& progress, bool showProgress)
        : m_calls(calls), m_progress(progress), m_showProgress(showProgress) {}

    void setSearch(bool specific, std::string target) {
        m_specific = specific;
        m_target = std::move(target);
    }
    // The texts of the boxes shown since the last call (acknowledgements, refused fields), in order.
    std::vector<std::string> takeMessages();
    std::vector<std::string> takeExceptions();

    bool specificMode() override { return m_specific; }
    std::string targetText() override { return m_target; }
    void appendMemoLines(const std::vector<std::string>&) override {}
    void setTargetText(const std::string&) override {}
    void setTargetEnabled(bool) override {}
    void showTable(const discovery::DeviceTable&) override {}
    void showEditorFields(const config::EditorFields&) override {}
    void resetGroup(config::FieldGroup) override {}
    void clearMacField() override {}
    void setProgress(int position) override;
    void setBusy(bool) override {}
    void processPendingEvents() override { m_calls.runAll(); }
    void showMessage(const std::string& text) override { m_messages.push_back(text); }
    void showException(const std::string& message) override { m_exceptions.push_back(message); }
    void closeWindow() override {}

private:
    session::CallQueue& m_calls;
    std::ostream& m_progress;
    bool m_showProgress;
    bool m_specific = false;
    std::string m_target;
    std::vector<std::string> m_messages;
    std::vector<std::string> m_exceptions;
};

} // namespace ombrix::cli
