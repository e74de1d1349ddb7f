/*
 * A test sets up the recorded parts, opens the window on them, then drives it with real window
 * messages on the test's own thread. SetUp fills in one adapter and two device answers; a test may
 * change these before it calls open. Posted messages are handled when pump runs, whereas click and
 * gridMouse send theirs and return once the control has handled them. TearDown destroys the window
 * before it deletes the data folder.
 */
#pragma once
// The Windows window in the test's own process, on recorded platform parts, with a bounded
// message loop.
#include "journal/file_journal.h"
#include "testkit/answers.h"
#include "testkit/doubles.h"
#include "tests/win32/window_checks.h"
#include "ui/win32/search_frm.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>

namespace ombrix::ui {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        adapters.adapters = {ombrix::testing::adapter({{"10.0.0.1", "255.255.255.0"}}, "10.0.0.254")};
        endpoint.answers = {ombrix::testing::searchAnswer(0xA1, {10, 0, 0, 10}, 80),
                            ombrix::testing::searchAnswer(0xB2, {10, 0, 0, 20}, 8080)};
    }
    // With frm already null, pump hands leftover messages straight to DispatchMessageA, before the
    // folder goes.
    void TearDown() override {
        frm.reset();
        pump();
        std::filesystem::remove_all(dataFolder);
    }

    void open(int dotsPerInch = 96) {
        frm = std::make_unique<TSearchFrm>(
            SearchFrmServices{{{adapters, pause, opener, {}, &journal}, &endpoint, &endpoints, &segment},
                              boxes,
                              {dataFolder, "desk-pc", &reportOpener}},
            DpiScale(dotsPerInch));
        frm->show();
        pump();
    }
    // The message loop's work so far, bounded.
    void pump() {
        // The bound of 10000 messages keeps a window that goes on posting to itself from hanging
        // the test.
        MSG message;
        for (int i = 0; i < 10000 && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
            if (message.message == WM_QUIT) return;
            if (frm)
                frm->dispatch(message);
            else
                DispatchMessageA(&message);
        }
    }
    void click(HWND button) { SendMessageA(button, BM_CLICK, 0, 0); }
    // Adds up the design's widths unscaled, so the points suit a window opened at 96 dots per
    // inch.
    LPARAM gridPoint(int column, int row) const {
        int x = 0;
        for (int c = 0; c < column; ++c) x += design::GridColumnWidths[c];
        return MAKELPARAM(x + 5, row * design::GridRowHeight + 5);
    }
    void gridMouse(UINT message, int column, int row) {
        SendMessageA(frm->StringGrid, message, MK_LBUTTON, gridPoint(column, row));
    }
    std::string text(HWND control) { return ombrix::testing::windowText(control); }

    // The user's data folder, with the journal of changes: the test's own.
    std::filesystem::path dataFolder = [] {
        // The process number keeps test processes running side by side in separate folders.
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        return std::filesystem::path(temp) / (L"ombrix-data-" + std::to_wstring(GetCurrentProcessId()));
    }();
    // Declared after dataFolder, because its initializer reads it.
    journal::FileJournal journal{{dataFolder, "desk-pc", nullptr, nullptr}};
    ombrix::testing::RecordingEndpointMaker endpoints;
    // The segment as the Give addresses dialog asks it: every address answers `answer`; while
    // `held` is set, the answer waits until it is let go.
    class Segment final : public platform::NeighbourProbe {
    public:
        platform::NeighbourAnswer answer = platform::NeighbourAnswer::Silent;
        std::shared_future<void> held;
        std::vector<platform::NeighbourResult> probe(const std::vector<protocol::Ipv4>& addresses) override {
            // A default-made future is not valid, so without `held` the answer comes at once.
            if (held.valid()) held.wait();
            std::vector<platform::NeighbourResult> results;
            for (const auto& address : addresses) results.push_back({address, answer, "the system cannot tell"});
            return results;
        }
    } segment;
    ombrix::testing::RecordingEndpoint endpoint;
    ombrix::testing::FixedAdapterListing adapters;
    ombrix::testing::RecordingPause pause;
    ombrix::testing::RecordingUrlOpener opener;
    ombrix::testing::RecordingDocumentOpener reportOpener;
    ombrix::testing::RecordingBoxes boxes;
    // Declared last and so destroyed first, before the members whose addresses it was given.
    std::unique_ptr<TSearchFrm> frm;
};

} // namespace ombrix::ui
