#pragma once
// The listener's hand-over to the window's thread: calls wait in a queue and one posted message
// asks the window to run them. Posting never waits for the window. Once the window is gone the
// message is not delivered and the calls are dropped with the queue.
#include <windows.h>

#include <functional>
#include <mutex>
#include <vector>

namespace ombrix::ui {

class PostedCalls {
public:
    static constexpr UINT Message = WM_APP + 1;

    void setWindow(HWND window) {
        std::lock_guard lock(m_mutex);
        m_window = window;
    }
    // Any thread.
    void post(std::function<void()> call) {
        std::lock_guard lock(m_mutex);
        m_calls.push_back(std::move(call));
        if (m_window) PostMessageA(m_window, Message, 0, 0);
    }
    // The window's thread, on `Message`: runs what is queued now, in order.
    void runAll() {
        std::vector<std::function<void()>> calls;
        {
            std::lock_guard lock(m_mutex);
            calls.swap(m_calls);
        }
        for (auto& call : calls) call();
    }

private:
    std::mutex m_mutex;
    HWND m_window = nullptr;
    std::vector<std::function<void()>> m_calls;
};

} // namespace ombrix::ui
