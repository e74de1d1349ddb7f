#pragma once
// The hand-over to the user-interface thread for a front without an event loop of its own (the
// command line, tests): the listener pushes calls, the front's thread runs them when it is ready.
#include <deque>
#include <functional>
#include <mutex>

namespace ombrix::session {

class CallQueue {
public:
    // For Session's RunOnUiThread: returns at once, on any thread.
    void push(std::function<void()> call) {
        std::lock_guard lock(m_mutex);
        m_calls.push_back(std::move(call));
    }
    // Runs the waiting calls, and those they queue, in order; on the front's thread only.
    void runAll() {
        while (auto call = take()) call();
    }

private:
    std::function<void()> take() {
        std::lock_guard lock(m_mutex);
        if (m_calls.empty()) return {};
        auto call = std::move(m_calls.front());
        m_calls.pop_front();
        return call;
    }
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_calls;
};

} // namespace ombrix::session
