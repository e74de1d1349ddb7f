#pragma once
// An event handler run so that an error escaping it is shown (its message, or nothing for an error
// without one) and the program goes on.
#include <exception>
#include <functional>
#include <string>

namespace ombrix::session {

inline void showingErrors(const std::function<void()>& action, const std::function<void(const std::string&)>& show) {
    try {
        action();
    } catch (const std::exception& error) {
        show(error.what());
    } catch (...) {
        show("");
    }
}

} // namespace ombrix::session
