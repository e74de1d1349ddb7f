/*
 * Plays the window for a session under test and keeps two records side by side: the fields hold
 * the latest state, and calls holds the order in which things were told. The mode and the target
 * text go the other way, read by the session from fields that a test sets. The function fields run
 * after their call has been recorded and before it returns, so a test can react at that moment and
 * already find the call in the list.
 */
#pragma once
// A session view that writes down what it is told, one line per call in order ("busy",
// "table 3", "reset ip", "box Failure !", ...), and keeps what a window would show.
#include "session/session_view.h"

#include <functional>

namespace ombrix::testing {

class RecordingView final : public session::SessionView {
public:
    // What the search controls show; the cycle reads them for every local address.
    bool specific = false;
    std::string target;

    std::vector<std::string> calls;
    std::vector<std::string> memo;
    config::EditorFields fields;
    int progress = 0;
    bool busy = false;
    bool targetEnabled = false;
    bool closed = false;
    std::vector<std::string> messages;
    std::vector<std::string> exceptions;
    std::function<void()> onEvents;
    std::function<void(const std::string&)> onMessage;

    // The calls whose line begins with the prefix.
    std::vector<std::string> callsStartingWith(const std::string& prefix) const {
        std::vector<std::string> matching;
        for (const auto& call : calls) {
            if (call.starts_with(prefix)) matching.push_back(call);
        }
        return matching;
    }

    bool specificMode() override { return specific; }
    std::string targetText() override { return target; }
    void appendMemoLines(const std::vector<std::string>& lines) override {
        // Lines pile up over the whole session; calls gets only how many came in this one call.
        memo.insert(memo.end(), lines.begin(), lines.end());
        calls.push_back("memo " + std::to_string(lines.size()));
    }
    void setTargetText(const std::string& text) override {
        // The same field answers targetText, so a text the session sets here is what it reads back
        // next.
        target = text;
        calls.push_back("target " + text);
    }
    void setTargetEnabled(bool enabled) override {
        targetEnabled = enabled;
        calls.push_back(enabled ? "target enabled" : "target disabled");
    }
    void showTable(const discovery::DeviceTable& table) override {
        calls.push_back("table " + std::to_string(table.deviceCount()));
    }
    void showEditorFields(const config::EditorFields& shown) override {
        fields = shown;
        // Only the MAC goes into the line; the other values have to be checked in fields.
        calls.push_back("editor " + shown.mac);
    }
    void resetGroup(config::FieldGroup group) override {
        // Indexed by the enumerator's number, so the words must keep the order of FieldGroup. The
        // switch below goes by name: after a reordering it would still reset the right field while
        // the line named another.
        static const char* const Names[] = {"ip", "mask", "gateway", "port", "id"};
        calls.push_back(std::string("reset ") + Names[static_cast<int>(group)]);
        // A generic lambda, so that one body serves each group made of several texts; it takes
        // them by reference and writes "0", not an empty text.
        auto zero = [](auto& texts) {
            for (auto& text : texts) text = "0";
        };
        switch (group) {
        case config::FieldGroup::IpAddress: zero(fields.ip); break;
        case config::FieldGroup::SubnetMask: zero(fields.mask); break;
        case config::FieldGroup::Gateway: zero(fields.gateway); break;
        case config::FieldGroup::SoftwarePort: fields.softwarePort = "0"; break;
        case config::FieldGroup::TerminalId: fields.terminalId = "0"; break;
        }
    }
    void clearMacField() override {
        fields.mac.clear();
        calls.push_back("clear mac");
    }
    void setProgress(int position) override {
        progress = position;
        calls.push_back("progress " + std::to_string(position));
    }
    void setBusy(bool on) override {
        busy = on;
        calls.push_back(on ? "busy" : "idle");
    }
    void processPendingEvents() override {
        calls.push_back("events");
        if (onEvents) onEvents();
    }
    void showMessage(const std::string& text) override {
        messages.push_back(text);
        calls.push_back("box " + text);
        // The session is still inside showMessage here, as it would be while a message box is
        // open.
        if (onMessage) onMessage(text);
    }
    void showException(const std::string& message) override {
        exceptions.push_back(message);
        calls.push_back("exception " + message);
    }
    void closeWindow() override {
        closed = true;
        calls.push_back("close window");
    }
};

} // namespace ombrix::testing
