#pragma once
// The listener's hand-over to the window's thread: the calls wait in the session's call queue and
// one posted message asks the window to run them. Posting never waits for the window. Once the
// window is gone the message is not delivered and the calls are dropped with the queue.
#include "session/call_queue.h"

#include <windows.h>

#include <atomic>
#include <functional>

namespace ombrix::ui {

class PostedCalls {
public:
    static constexpr UINT Message = WM_APP + 1;

    void setWindow(HWND window) { m_window = window; }
    // Any thread.
    void post(std::function<void()> call) {
        m_calls.push(std::move(call));
        if (HWND window = m_window) PostMessageA(window, Message, 0, 0);
    }
    // The window's thread, on `Message`.
    void runAll() { m_calls.runAll(); }

private:
    session::CallQueue m_calls;
    std::atomic<HWND> m_window = nullptr;
};

} // namespace ombrix::ui
