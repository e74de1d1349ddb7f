/*
 * Implements the control interfaces that the form's logic calls, with no window behind them: a
 * test fills in texts, check marks and dialog answers, runs the logic, then reads the fields and
 * the ordered list of calls. RecordingControls plays the main form and owns one RecordingDialog,
 * which it makes new whenever the logic asks for the addresses dialog. Questions return at once
 * with the prepared answer, while the function fields let a test act in the middle of a call.
 * Searches match call lines by their beginning, so rewording a line changes what those searches
 * find.
 */
#pragma once
// A window's controls for the form's logic, kept as plain values by name and every call written
// down in order ("enable ExitFrm 0", "show BitBtn1 1", "text IP1 10", "table", ...).
#include "presenter/form_controls.h"

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace ombrix::testing {

// The Give addresses dialog's controls as plain values: texts and enabled states by name.
class RecordingDialog final : public presenter::DialogControls {
public:
    // The std::less<> comparator lets find take a string_view as it is; the writers still build a
    // std::string, because operator[] needs the key type.
    std::map<std::string, std::string, std::less<>> texts;
    std::map<std::string, bool, std::less<>> enabled;
    bool closed = false;
    // An unknown control reads as empty text, and using find keeps a mere read from adding an
    // entry to the map.
    std::string text(std::string_view control) override {
        const auto found = texts.find(control);
        return found == texts.end() ? std::string() : found->second;
    }
    void setText(std::string_view control, const std::string& utf8) override { texts[std::string(control)] = utf8; }
    void setEnabled(std::string_view control, bool on) override { enabled[std::string(control)] = on; }
    void close() override { closed = true; }
    bool ticking = false;
    // The interval is dropped: tickUntilStopped sets its own pace and looks only at the flag.
    void startTicking(int) override { ticking = true; }
    void stopTicking() override { ticking = false; }
    // The dialog's timer, as the windows run it: the form's Tick until it stops asking for it (10 s
    // at most).
    void tickUntilStopped(presenter::AddressesForm& form) {
        // 1000 rounds with a 10 ms sleep make the 10 s, not counting the time spent in tick. The
        // form may call stopTicking from within tick, so the flag is read again before sleeping.
        // If ticking is still true afterwards, the limit ended the loop and not the form.
        for (int i = 0; i < 1000 && ticking; ++i) {
            form.tick(*this);
            if (ticking) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
};

class RecordingControls final : public presenter::FormControls {
public:
    std::map<std::string, std::string, std::less<>> texts;
    std::map<std::string, bool, std::less<>> checked;
    std::vector<std::string> calls;
    // currentRow answers with this; a test may set it, and selectRow overwrites it.
    int row = 1;
    std::string clipboard;
    std::optional<std::filesystem::path> savePath; // what the save dialog answers
    int tablesShown = 0;
    bool closed = false;
    std::function<void()> onEvents;

    std::string text(std::string_view control) override {
        const auto found = texts.find(control);
        return found == texts.end() ? std::string() : found->second;
    }
    void setText(std::string_view control, const std::string& text) override {
        texts[std::string(control)] = text;
        calls.push_back("text " + std::string(control) + " " + text);
    }
    // Each line gets its newline in front, so adding "a" and "b" to an empty control gives
    // "\na\nb". The call line holds only the count, here 2.
    void appendLines(std::string_view control, const std::vector<std::string>& lines) override {
        for (const auto& line : lines) texts[std::string(control)] += "\n" + line;
        calls.push_back("lines " + std::string(control) + " " + std::to_string(lines.size()));
    }
    // Enabled and shown states are kept nowhere but in calls; the last matching line tells the
    // current state.
    void setEnabled(std::string_view control, bool enabled) override {
        calls.push_back("enable " + std::string(control) + (enabled ? " 1" : " 0"));
    }
    void setShown(std::string_view control, bool shown) override {
        calls.push_back("show " + std::string(control) + (shown ? " 1" : " 0"));
    }
    bool isChecked(std::string_view control) override {
        const auto found = checked.find(control);
        return found != checked.end() && found->second;
    }
    void setProgress(std::string_view control, int position) override {
        calls.push_back("progress " + std::string(control) + " " + std::to_string(position));
    }
    void showTable(const discovery::DeviceTable& table) override {
        ++tablesShown;
        calls.push_back("table " + std::to_string(table.deviceCount()));
    }
    int currentRow() override { return row; }
    void processPendingEvents() override {
        // Runs while the logic is still inside its own call, so a test can press a button or
        // change a text in the middle of a running search.
        if (onEvents) onEvents();
    }
    void closeWindow() override {
        closed = true;
        calls.push_back("close");
    }

    void copyToClipboard(const std::string& text) override {
        clipboard = text;
        calls.push_back("clipboard");
    }
    std::optional<std::filesystem::path> askSavePath(const design::FileQuestion& question) override {
        calls.push_back("save dialog " + std::string(question.proposedName));
        return savePath;
    }
    std::optional<std::filesystem::path> openPath; // what the open dialog answers
    std::optional<std::filesystem::path> openProposed;
    std::optional<std::filesystem::path> askOpenPath(const design::FileQuestion& question,
                                                     const std::optional<std::filesystem::path>& proposed) override {
        calls.push_back("open dialog " + std::string(question.title));
        // Kept so that a test can check which path the logic offered, separately from the answer
        // it gets.
        openProposed = proposed;
        return openPath;
    }
    std::vector<std::optional<presenter::RowLook>> rowLooks;
    std::vector<presenter::DoorLine> doorLines;
    bool siteWindowShown = false;
    void showRowLooks(const std::vector<std::optional<presenter::RowLook>>& looks) override { rowLooks = looks; }
    std::optional<design::Rect> keptSitePlace;
    void showDoorLines(const std::vector<presenter::DoorLine>& lines, bool bringForward,
                       const std::optional<design::Rect>& kept) override {
        doorLines = lines;
        keptSitePlace = kept;
        // Once true it stays true: a later update with bringForward false doesn't hide the window.
        siteWindowShown = siteWindowShown || bringForward;
    }
    // What the user does in the Give addresses dialog; without it the dialog is cancelled.
    std::function<void(presenter::AddressesForm&, RecordingDialog&)> inAddresses;
    RecordingDialog addresses;
    void askAddresses(presenter::AddressesForm& form) override {
        calls.push_back("addresses dialog");
        // Starting from a new dialog keeps texts and flags of an earlier one from leaking in. The
        // object outlives the call, so a test can look at how the dialog ended.
        addresses = RecordingDialog{};
        if (inAddresses) inAddresses(form, addresses);
    }
    // What the user answers to a text question; without it, what was proposed (Return).
    std::optional<std::optional<std::string>> textAnswer;
    std::optional<std::string> askText(const design::TextQuestion& question, const std::string& proposed) override {
        calls.push_back("text question " + std::string(question.title) + ": " + proposed);
        // There are two levels: an empty outer optional accepts the proposal, while a set outer
        // one with an empty inner one is a cancelled question.
        return textAnswer ? *textAnswer : std::optional<std::string>(proposed);
    }
    void selectRow(int selected) override {
        row = selected;
        calls.push_back("select " + std::to_string(selected));
    }

    // The prefix is compared as plain text, so "text IP1" also finds "text IP10 ..."; end it with
    // a space to mean one control.
    std::vector<std::string> callsStartingWith(const std::string& prefix) const {
        std::vector<std::string> matching;
        for (const auto& call : calls) {
            if (call.starts_with(prefix)) matching.push_back(call);
        }
        return matching;
    }
};

} // namespace ombrix::testing
