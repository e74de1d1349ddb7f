// The target field's key filter, the target check, and Refresh's busy and idle states.
#include "discovery/search_controls.h"
#include "discovery/target_check.h"
#include "platform/socket_error.h"

#include <gtest/gtest.h>

namespace ombrix::discovery {
namespace {

// A dropped key and a code of 0 both come back as '\0', so a caller needs only that one test for
// "ignore this key". The codes run through an int because a char could not count up to 256 and end
// the loop; where char is signed, 128 to 255 arrive as negative keys and must be dropped too.
TEST(TargetKeyFilter, DigitsDotAndBackspacePassEverythingElseIsDropped) {
    for (int code = 0; code < 256; ++code) {
        const char key = static_cast<char>(code);
        const bool passes = (code >= '0' && code <= '9') || code == '.' || code == 8;
        EXPECT_EQ(filterTargetKey(key), passes ? key : '\0') << "code " << code;
    }
}

// Each part may be decimal or hexadecimal, with "$", "x" or "0X" before hexadecimal digits. In
// "$C0.x10. 1.0X0A" that gives 192, 16, 1 and 10, the space before the third part being skipped.
// Leading zeros do not mean octal: "010" is 10, not 8.
TEST(TargetCheck, AcceptedTargetsGiveTheirDecimalValues) {
    const std::vector<std::pair<std::string, protocol::Ipv4>> cases = {
        {"192.168.0.66", {192, 168, 0, 66}},  {"192.168.0.0", {192, 168, 0, 0}},
        {"0.0.0.0", {0, 0, 0, 0}},            {"255.255.255.255", {255, 255, 255, 255}},
        {"192.168.000.010", {192, 168, 0, 10}}, {"$C0.x10. 1.0X0A", {192, 16, 1, 10}},
        {"+1.2.3.4", {1, 2, 3, 4}},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(checkTarget(text), value) << text;
}

// Exactly four parts from 0 to 255 are needed. Spaces are not treated alike: one before a part is
// accepted above, one after the last part is refused here. "$100" is read as hexadecimal, so it is
// 256 and just out of range.
TEST(TargetCheck, RejectedTargets) {
    for (const char* text : {"192.168.0.256", "192.168.0", "192.168.0.", "1.2.3.4.", "192..0.1", ".1.2.3",
                             "1.2.3.4.5", "", "-1.2.3.4", "1.2.3.4 ", "a.b.c.d", "1.2.3.$100"}) {
        EXPECT_FALSE(checkTarget(text)) << '"' << text << '"';
    }
}

// Records every call in order, so the order of the busy and idle states can be checked.
class ScriptedWindow final : public SearchWindow {
public:
    bool specific = true;
    std::string target = "10.0.0.7";
    bool searchFails = false;
    std::vector<std::string> calls;

    bool specificMode() override { return specific; }
    std::string targetText() override {
        // Reading the text is what gets recorded as "check", so a missing "check" in a test means
        // the target was never even read.
        calls.push_back("check");
        return target;
    }
    void setTargetText(const std::string& text) override {
        target = text;
        calls.push_back("target=" + text);
    }
    void setExitEnabled(bool on) override { calls.push_back(on ? "exit+" : "exit-"); }
    void setAlterEnabled(bool on) override { calls.push_back(on ? "alter+" : "alter-"); }
    void setTableEnabled(bool on) override { calls.push_back(on ? "table+" : "table-"); }
    void setSearchGroupEnabled(bool on) override { calls.push_back(on ? "group+" : "group-"); }
    void setRefreshVisible(bool on) override { calls.push_back(on ? "refresh+" : "refresh-"); }
    void setStopVisible(bool on) override { calls.push_back(on ? "stop+" : "stop-"); }
    void setScanRunning(bool on) override { calls.push_back(on ? "scan+" : "scan-"); }
    void showMessage(const std::string& text) override { calls.push_back("box " + text); }
    void runSearch() override {
        // Recorded before the throw, so a failing search still leaves its "search" entry ahead of
        // the idle calls.
        calls.push_back("search");
        if (searchFails) throw platform::SocketError("Not all bytes sent.");
    }
};

using Calls = std::vector<std::string>;
// Whole call lists are compared, so the order of these entries counts as well as their content.
const Calls Busy = {"exit-", "alter-", "table-", "group-", "refresh-", "stop+", "scan+"};
const Calls Idle = {"exit+", "alter+", "table+", "group+", "refresh+", "stop-", "scan-"};

Calls concat(std::initializer_list<Calls> parts) {
    Calls all;
    for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST(Refresh, BroadcastSearchesAtOnceWithoutBusyStateOrCheck) {
    ScriptedWindow window;
    window.specific = false;
    window.target = "garbage";
    runRefresh(window);
    EXPECT_EQ(window.calls, concat({{"search"}, Idle}));
}

TEST(Refresh, AcceptedTargetIsSearchedBetweenBusyAndIdle) {
    ScriptedWindow window;
    runRefresh(window);
    EXPECT_EQ(window.calls, concat({Busy, {"check", "search"}, Idle}));
}

TEST(Refresh, RejectedTargetIsReportedEmptiedAndNothingSent) {
    ScriptedWindow window;
    window.target = "192.168.0";
    runRefresh(window);
    EXPECT_EQ(window.calls, concat({Busy, {"check", "box IP Address input Fail!", "target="}, Idle}));
    window.calls.clear();
    runRefresh(window); // the emptied field is rejected again
    EXPECT_EQ(window.calls, concat({Busy, {"check", "box IP Address input Fail!", "target="}, Idle}));
}

TEST(Refresh, AFailedCycleLeavesTheWindowIdleAndPassesTheError) {
    for (bool specific : {true, false}) {
        ScriptedWindow window;
        window.specific = specific;
        window.searchFails = true;
        EXPECT_THROW(runRefresh(window), platform::SocketError);
        ASSERT_GE(window.calls.size(), Idle.size());
        // Only the last seven calls are compared, because the two modes begin differently. The
        // size assertion before it keeps the start iterator from falling before the beginning of
        // the list.
        EXPECT_EQ(Calls(window.calls.end() - static_cast<long>(Idle.size()), window.calls.end()), Idle);
    }
}

} // namespace
} // namespace ombrix::discovery
