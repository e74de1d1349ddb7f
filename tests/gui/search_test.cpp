// Refresh, the search modes, the target field, the sweep and STOP, with the real endpoint.
#include "tests/gui/window_fixture.h"

#include <QTimer>

namespace ombrix::testing {
namespace {

// The hosts a simulator was sent searches to from one PC address, in order.
std::vector<std::string> hostsSearchedFrom(const SimulatedTerminal& terminal, const std::string& pcAddress) {
    std::vector<std::string> hosts;
    for (const auto& line : terminal.linesStartingWith("search from " + pcAddress + ":")) {
        hosts.push_back(line.substr(line.rfind(' ') + 1));
    }
    return hosts;
}

// Both ends are included and skip leaves out one host; the default of -1 matches none. range(2,
// 255, "10.51.1.", 20) gives 253 strings.
std::vector<std::string> range(int first, int last, const std::string& prefix, int skip = -1) {
    std::vector<std::string> hosts;
    for (int h = first; h <= last; ++h) {
        if (h != skip) hosts.push_back(prefix + std::to_string(h));
    }
    return hosts;
}

// Joins inclusive runs in the order given: {{1, 3}, {1, 2}} gives 1, 2, 3, 1, 2.
std::vector<int> countUp(std::initializer_list<std::pair<int, int>> runs) {
    std::vector<int> values;
    for (auto [first, last] : runs) {
        for (int v = first; v <= last; ++v) values.push_back(v);
    }
    return values;
}

// Extra addresses on the segment-A terminal, so its simulator sees a sweep host by host.
class ExtraAddresses {
public:
    // With "replace" the set-up also succeeds when an address is already there. Create the object
    // before the simulator, as the tests do, so that the addresses exist when it starts.
    ExtraAddresses(int first, int last) : m_first(first), m_last(last) { EXPECT_EQ(change("replace"), 0); }
    ~ExtraAddresses() { change("del"); }

private:
    int change(const std::string& verb) {
        // One ip process takes all the addresses as a batch. Hosts 10 and 20 are skipped for both
        // verbs; the namespace already holds 10, and "del" must not take it away. The status is
        // that of ip, the last command in the pipe, so a skipped host does not count as a failure.
        return runCommand("for h in $(seq " + std::to_string(m_first) + " " + std::to_string(m_last) +
                          "); do [ $h -ne 10 ] && [ $h -ne 20 ] && echo \"addr " + verb +
                          " 10.51.1.$h/24 dev eth0\"; done | ip -n " + hostNamespace("ta") + " -batch -");
    }
    int m_first, m_last;
};

class SearchTest : public WindowTest {
protected:
    std::vector<int> progressSeen;
    void recordProgress() {
        // Needs the window, so call it after open(). The signal fires on a change only: setting
        // the same value twice leaves one entry.
        QObject::connect(window->ProgressBar1, &QProgressBar::valueChanged,
                         [this](int value) { progressSeen.push_back(value); });
    }
};

TEST_F(SearchTest, ModeButtonsEnableTheTargetFieldAndKeepItsText) {
    open();
    window->Edit1->setText("1.2.3.4");
    window->RadioButton2->click();
    EXPECT_TRUE(window->Edit1->isEnabled());
    window->RadioButton1->click();
    EXPECT_FALSE(window->Edit1->isEnabled());
    EXPECT_EQ(window->Edit1->text(), "1.2.3.4");
}

TEST_F(SearchTest, TheTargetFieldTakesDigitsDotsAndBackspaceOnly) {
    open();
    window->RadioButton2->click();
    window->Edit1->clear();
    window->Edit1->setFocus();
    // '-' and '/' are the direct neighbours of '.' in ASCII, so a filter range that is one too
    // wide fails here. Of the eight keys, 1, 2, '.' and 3 remain.
    QTest::keyClicks(window->Edit1, "1a2 .-/3");
    QTest::sendKeyEvent(QTest::Click, window->Edit1, Qt::Key_Eacute, QString::fromLatin1("\xE9"), Qt::NoModifier);
    EXPECT_EQ(window->Edit1->text(), "12.3");
    QTest::keyClick(window->Edit1, Qt::Key_Backspace);
    EXPECT_EQ(window->Edit1->text(), "12.");
    // If this selected the whole text, the next Backspace would empty the field; "12" shows that
    // only the dot went.
    QTest::keyClick(window->Edit1, Qt::Key_A, Qt::ControlModifier); // arrives as a control character
    QTest::keyClick(window->Edit1, Qt::Key_Backspace);
    EXPECT_EQ(window->Edit1->text(), "12");
}

TEST_F(SearchTest, SingleTargetIsSentOnceFromEachAddress) {
    SimulatedTerminal target("ta", {"--terminal", terminalDescription("00:00:00:00:00:0A", "10.51.1.10")});
    SimulatedTerminal other("t2");
    open();
    // Leading zeros are read as decimal: 010 is host 10, not octal 8.
    refreshSpecific("10.51.001.010");
    EXPECT_EQ(hostsSearchedFrom(target, "10.51.1.1"), (std::vector<std::string>{"255.255.255.255", "10.51.1.10"}));
    // The start-up broadcast from this address stays on the other segment, so only the single
    // search arrives here.
    EXPECT_EQ(hostsSearchedFrom(target, "10.51.2.1"), (std::vector<std::string>{"10.51.1.10"}));
    EXPECT_EQ(hostsSearchedFrom(other, "10.51.1.1"), (std::vector<std::string>{"255.255.255.255"}));
    // The header, one device and the trailing empty row: N devices give N + 2 rows.
    EXPECT_EQ(rowCount(), 3);
    EXPECT_EQ(cell(6, 1), "00 00 00 00 00 0A");
    expectIdle();
}

TEST_F(SearchTest, RejectedTargetIsReportedWhileBusyThenEmptiedWithoutSending) {
    SimulatedTerminal terminal("ta");
    open();
    window->StringGrid->setCurrentIndex(window->StringGrid->model()->index(0, 0));
    clickRow(1);
    const std::string picked = window->session().selectedMac();
    bool busyDuringBox = false;
    // Runs while the box is up. The busy state has to be sampled here, because the window is idle
    // again once refreshSpecific returns.
    boxes.onMessage = [&](const std::string&) {
        busyDuringBox = !window->IPRefresh->isVisible() && window->BitBtn1->isVisible() &&
                        !window->ExitFrm->isEnabled() && !window->GroupBox1->isEnabled() &&
                        window->session().scanRunning();
    };
    // Three groups instead of four, so this is no address.
    refreshSpecific("192.168.0");
    EXPECT_EQ(boxes.messages, std::vector<std::string>{"IP Address input Fail!"});
    EXPECT_TRUE(busyDuringBox);
    EXPECT_EQ(window->Edit1->text(), "");
    // A rejected target clears neither the pick nor the rows of the previous search.
    EXPECT_EQ(window->session().selectedMac(), picked);
    EXPECT_EQ(rowCount(), 3);
    EXPECT_EQ(terminal.linesStartingWith("search from").size(), 1u); // the start-up broadcast only
    expectIdle();
}

TEST_F(SearchTest, SweepSendsHostsOneTo255InOrderFromEachAddress) {
    ExtraAddresses hosts(2, 254);
    SimulatedTerminal terminal("ta");
    open();
    recordProgress();
    // A last group of 0 asks for a sweep instead of a single target.
    refreshSpecific("10.51.1.0");
    // Host 1 is the PC itself and host 20 is not set up on this terminal, so neither search is
    // seen here. Host 255 is the broadcast address of the segment and does arrive.
    const auto expected = range(2, 255, "10.51.1.", 20);
    std::vector<std::string> fromA = hostsSearchedFrom(terminal, "10.51.1.1");
    ASSERT_FALSE(fromA.empty());
    fromA.erase(fromA.begin()); // the start-up broadcast
    EXPECT_EQ(fromA, expected);
    EXPECT_EQ(hostsSearchedFrom(terminal, "10.51.2.1"), expected);
    // The bar returns to 0 after each address, which makes 512 values: 1 to 255 and 0, twice.
    std::vector<int> progress = countUp({{1, 255}});
    progress.push_back(0);
    const auto second = countUp({{1, 255}});
    progress.insert(progress.end(), second.begin(), second.end());
    progress.push_back(0);
    EXPECT_EQ(progressSeen, progress);
    EXPECT_EQ(window->ProgressBar1->value(), 0);
    // Searched 253 times from each address, the terminal still takes one row.
    EXPECT_EQ(rowCount(), 3);
    expectIdle();
}

TEST_F(SearchTest, StopEndsTheFirstSweepAfterTheCurrentHostAndTheSecondAddressSendsHostOne) {
    // Together with host 10, which the terminal already has, these cover every host up to the
    // stop.
    ExtraAddresses hosts(2, 9);
    SimulatedTerminal terminal("ta");
    open();
    recordProgress();
    bool pressed = false;
    QObject::connect(window->ProgressBar1, &QProgressBar::valueChanged, [&](int value) {
        if (value == 10 && !pressed) {
            pressed = true;
            QTimer::singleShot(0, window->BitBtn1, &QPushButton::click); // handled between two hosts
        }
    });
    refreshSpecific("10.51.1.0");
    std::vector<std::string> fromA = hostsSearchedFrom(terminal, "10.51.1.1");
    ASSERT_FALSE(fromA.empty());
    fromA.erase(fromA.begin());
    EXPECT_EQ(fromA, range(2, 10, "10.51.1."));
    EXPECT_TRUE(hostsSearchedFrom(terminal, "10.51.2.1").empty()); // host 1 is the PC's own address
    std::vector<int> progress = countUp({{1, 10}});
    // The first 0 ends the first sweep, the 1 is the only host of the second address, and the last
    // 0 ends that sweep: STOP holds for the addresses that follow.
    progress.insert(progress.end(), {0, 1, 0});
    EXPECT_EQ(progressSeen, progress);
    EXPECT_EQ(rowCount(), 3);
    expectIdle();
}

TEST_F(SearchTest, ClosingTheWindowDuringASweepStopsItSendsNothingMoreAndThenCloses) {
    ExtraAddresses hosts(2, 9);
    SimulatedTerminal terminal("ta");
    open();
    recordProgress();
    QObject::connect(window->ProgressBar1, &QProgressBar::valueChanged, [&](int value) {
        // Queued like the STOP click above, so host 10 still goes out before the close is handled.
        if (value == 10 && window->isVisible()) QTimer::singleShot(0, window.get(), &QWidget::close);
    });
    refreshSpecific("10.51.1.0");
    EXPECT_FALSE(window->isVisible());
    std::vector<std::string> fromA = hostsSearchedFrom(terminal, "10.51.1.1");
    ASSERT_FALSE(fromA.empty());
    fromA.erase(fromA.begin()); // the start-up broadcast
    EXPECT_EQ(fromA, range(2, 10, "10.51.1."));
    std::vector<int> progress = countUp({{1, 10}});
    progress.push_back(0); // and no sweep from the second address, not even its first host
    EXPECT_EQ(progressSeen, progress);
    EXPECT_FALSE(endpoint.isOpen());
}

TEST_F(SearchTest, AnAddressLostInTheMiddleOfASweepEndsItAndTheNextRefreshWorks) {
    SimulatedTerminal terminal("ta");
    open();
    ASSERT_EQ(rowCount(), 3);
    QObject::connect(window->ProgressBar1, &QProgressBar::valueChanged, [&](int value) {
        // The slot runs inside the sweep, so the address is already gone when the following hosts
        // are due.
        if (value == 5) runCommand("ip addr del 10.51.1.1/24 dev pcA");
    });
    refreshSpecific("10.51.1.0");
    // Put back before the assertions, because a failed ASSERT leaves the test and later tests need
    // the address.
    runCommand("ip addr add 10.51.1.1/24 dev pcA");
    ASSERT_EQ(boxes.exceptions.size(), 1u);
    // A starts-with test; the error number itself is left open.
    EXPECT_EQ(boxes.exceptions[0].rfind("Socket Error # ", 0), 0u) << boxes.exceptions[0];
    EXPECT_EQ(rowCount(), 2);
    // An error leaves the bar where it stopped; the next refresh brings it back to 0.
    EXPECT_GE(window->ProgressBar1->value(), 5);
    expectIdle();

    // Otherwise a bar value of 5 would remove the address again.
    window->ProgressBar1->disconnect();
    window->Edit1->setText("10.51.1.10");
    window->IPRefresh->click();
    EXPECT_EQ(boxes.exceptions.size(), 1u);
    EXPECT_EQ(rowCount(), 3);
    EXPECT_EQ(window->ProgressBar1->value(), 0);
}

TEST_F(SearchTest, BroadcastRefreshIgnoresTheTargetAndStaysIdle) {
    SimulatedTerminal terminal("ta");
    open();
    window->Edit1->setText("garbage");
    bool stopShown = false;
    // Sampled on each change of the bar, since a check after the refresh would miss a button shown
    // only in between.
    QObject::connect(window->ProgressBar1, &QProgressBar::valueChanged,
                     [&](int) { stopShown = stopShown || window->BitBtn1->isVisible(); });
    window->IPRefresh->click();
    EXPECT_TRUE(boxes.messages.empty());
    EXPECT_FALSE(stopShown);
    EXPECT_EQ(terminal.linesStartingWith("search from").size(), 2u); // one broadcast per cycle on its segment
    expectIdle();
}

} // namespace
} // namespace ombrix::testing
