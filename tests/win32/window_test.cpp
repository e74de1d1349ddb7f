// The Windows window in its own process under Wine, on recorded platform parts: the design's
// geometry and fonts at 96 and 144 dots per inch, the owner-drawn grid's fixed cells, keys and
// double-click, STOP over Refresh while busy, answers' boxes only after the handler that was
// running, and a close asked for during a sweep, which stops it.
#include "protocol/records.h"
#include "tests/win32/window_checks.h"
#include "tests/win32/window_fixture.h"
#include "ui/win32/control_ids.h"

#include <gtest/gtest.h>

#include <memory>

namespace ombrix::ui {
namespace {

using namespace ombrix::testing;
using Texts = std::vector<std::string>;

TEST_F(WindowTest, EveryControlFontAndCaptionAsDesignedAt96And144DotsPerInch) {
    for (int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        open(dpi);
        EXPECT_EQ(geometryDifferences(frm->window(), DpiScale(dpi), FontCheck::Check), Texts{});
        EXPECT_EQ(cutOffCaptions(frm->window()), Texts{});
        frm.reset();
        pump();
    }
}

TEST_F(WindowTest, TheWindowClassCarriesTheProgramsIconInBothSizes) {
    open();
    for (int which : {GCLP_HICON, GCLP_HICONSM}) {
        auto icon = reinterpret_cast<HICON>(GetClassLongPtrA(frm->window(), which));
        ICONINFO info{};
        ASSERT_TRUE(icon && GetIconInfo(icon, &info)) << which;
        BITMAP colour{};
        GetObjectA(info.hbmColor, sizeof colour, &colour);
        const int expected = GetSystemMetrics(which == GCLP_HICON ? SM_CXICON : SM_CXSMICON);
        EXPECT_EQ(colour.bmWidth, expected);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
}

TEST_F(WindowTest, FixedCellsPickNothingAndADoubleClickThereOpensTheCurrentRow) {
    open();
    ASSERT_EQ(text(frm->StringGrid).substr(0, 1), "\t"); // header row, corner empty
    gridMouse(WM_LBUTTONDOWN, 3, 0);
    gridMouse(WM_LBUTTONDOWN, 0, 2);
    EXPECT_EQ(text(frm->MacS), "");
    gridMouse(WM_LBUTTONDOWN, 3, 2);
    EXPECT_EQ(text(frm->MacS), "00 0E C6 00 00 B2");
    gridMouse(WM_LBUTTONDOWN, 0, 1); // the number column: the pick stays
    gridMouse(WM_LBUTTONDBLCLK, 0, 1);
    gridMouse(WM_LBUTTONDBLCLK, 4, 0);
    EXPECT_EQ(text(frm->MacS), "00 0E C6 00 00 B2");
    EXPECT_EQ(opener.opened, (Texts{"http://10.0.0.20:8080", "http://10.0.0.20:8080"}));
}

TEST_F(WindowTest, DraggingAColumnsGridLineInTheHeaderSizesItAndPicksNothing) {
    open();
    const int line = design::GridColumnWidths[0] + design::GridColumnWidths[1]; // column 1's right-hand edge
    // Is the point in the current cell's colour? The current cell is column 1 of row 2.
    auto current = [&](int x) {
        UpdateWindow(frm->StringGrid);
        HDC dc = GetDC(frm->StringGrid);
        const COLORREF colour = GetPixel(dc, x, 45);
        ReleaseDC(frm->StringGrid, dc);
        return colour == GetSysColor(COLOR_HIGHLIGHT);
    };
    gridMouse(WM_LBUTTONDOWN, 1, 2);
    ASSERT_EQ(text(frm->MacS), "00 0E C6 00 00 B2");
    ASSERT_TRUE(current(line - 20));
    ASSERT_FALSE(current(line + 40));

    SendMessageA(frm->StringGrid, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(line, 5));
    SendMessageA(frm->StringGrid, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(line + 50, 7));
    SendMessageA(frm->StringGrid, WM_LBUTTONUP, 0, MAKELPARAM(line + 50, 7));
    SendMessageA(frm->StringGrid, WM_MOUSEMOVE, 0, MAKELPARAM(line + 90, 7)); // released: sizing is over
    EXPECT_TRUE(current(line + 40));
    EXPECT_FALSE(current(line + 60));
    EXPECT_EQ(text(frm->MacS), "00 0E C6 00 00 B2"); // the drag picked nothing
}

TEST_F(WindowTest, ArrowKeysMoveThePickAndARebuildPutsTheCurrentCellOnRowOne) {
    open();
    SendMessageA(frm->StringGrid, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(text(frm->MacS), "00 0E C6 00 00 B2");
    SendMessageA(frm->StringGrid, WM_KEYDOWN, VK_DOWN, 0); // onto the empty trailing row
    SendMessageA(frm->StringGrid, WM_KEYDOWN, VK_UP, 0);
    SendMessageA(frm->StringGrid, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(text(frm->MacS), "00 0E C6 00 00 A1");
    SendMessageA(frm->StringGrid, WM_KEYDOWN, VK_DOWN, 0);
    click(frm->IPRefresh);
    EXPECT_EQ(text(frm->MacS), ""); // the search resets the pick...
    gridMouse(WM_LBUTTONDBLCLK, 2, 0);
    EXPECT_EQ(opener.opened, Texts{"http://10.0.0.10:80"}); // ...and row 1 is current again
}

TEST_F(WindowTest, StopCoversRefreshExactlyWhileASweepRuns) {
    open();
    click(frm->RadioButton2);
    SetWindowTextA(frm->Edit1, "10.0.0.0");
    struct Seen {
        bool stopShown, refreshShown, exitEnabled, gridEnabled;
        RECT stop, refresh;
    };
    std::vector<Seen> seen;
    endpoint.onCall = [&](const std::string& call) {
        if (call.rfind("send", 0) != 0 || !seen.empty()) return;
        Seen s{IsWindowVisible(frm->BitBtn1) != 0,
               IsWindowVisible(frm->IPRefresh) != 0,
               IsWindowEnabled(frm->ExitFrm) != 0,
               IsWindowEnabled(frm->StringGrid) != 0,
               {},
               {}};
        GetWindowRect(frm->BitBtn1, &s.stop);
        GetWindowRect(frm->IPRefresh, &s.refresh);
        seen.push_back(s);
    };
    click(frm->IPRefresh);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].stopShown);
    EXPECT_FALSE(seen[0].refreshShown);
    EXPECT_FALSE(seen[0].exitEnabled);
    EXPECT_FALSE(seen[0].gridEnabled);
    EXPECT_TRUE(EqualRect(&seen[0].stop, &seen[0].refresh));
    EXPECT_FALSE(IsWindowVisible(frm->BitBtn1));
    EXPECT_TRUE(IsWindowVisible(frm->IPRefresh));
}

TEST_F(WindowTest, AnswersToAlterAreShownOneBoxAtATimeAfterItsHandlerReturned) {
    open();
    gridMouse(WM_LBUTTONDOWN, 2, 1);
    endpoint.answers = {acknowledgement(0x03), acknowledgement(0xFE)};
    click(frm->Alter); // the answers arrive during the handler
    EXPECT_EQ(boxes.messages, Texts{});
    pump();
    EXPECT_EQ(boxes.messages, (Texts{"Success ! Please Refresh Again After 5 Seconds !", "Failure !"}));
}

TEST_F(WindowTest, ACloseDuringASweepStopsItSendsNothingMoreAndThenCloses) {
    adapters.adapters = {adapter({{"10.0.0.1", "255.255.255.0"}}), adapter({{"10.0.1.1", "255.255.255.0"}})};
    endpoint.answers.clear();
    open();
    click(frm->RadioButton2);
    SetWindowTextA(frm->Edit1, "10.0.0.0");
    int sends = 0;
    endpoint.onCall = [&](const std::string& call) {
        if (call.rfind("send", 0) != 0) return;
        if (++sends == 1) PostMessageA(frm->window(), WM_CLOSE, 0, 0); // taken between two hosts
    };
    endpoint.calls.clear();
    click(frm->IPRefresh);
    EXPECT_EQ(sends, 1); // not another host, and nothing from the second address
    EXPECT_TRUE(endpoint.callsStartingWith("open 10.0.1.1").empty());
    EXPECT_FALSE(endpoint.isOpen());
    pump();
    EXPECT_EQ(frm->window(), nullptr);
}

} // namespace
} // namespace ombrix::ui
