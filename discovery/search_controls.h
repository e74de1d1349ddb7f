#pragma once
// Refresh and its busy state: a directed search locks the controls that could start another
// action and shows STOP in Refresh's place until the cycle has returned.
#include <string>

namespace ombrix::discovery {

inline constexpr const char* TargetRejectedText = "IP Address input Fail!";

class SearchWindow {
public:
    virtual ~SearchWindow() = default;
    virtual bool specificMode() = 0;
    virtual std::string targetText() = 0;
    virtual void setTargetText(const std::string& text) = 0;
    virtual void setExitEnabled(bool enabled) = 0;
    virtual void setAlterEnabled(bool enabled) = 0;
    virtual void setTableEnabled(bool enabled) = 0;
    virtual void setSearchGroupEnabled(bool enabled) = 0;
    virtual void setRefreshVisible(bool visible) = 0;
    virtual void setStopVisible(bool visible) = 0;
    virtual void setScanRunning(bool running) = 0;
    virtual void showMessage(const std::string& text) = 0;
    // One whole discovery cycle; may raise the endpoint's error.
    virtual void runSearch() = 0;
};

void applyBusyState(SearchWindow& window);
void applyIdleState(SearchWindow& window);

// Whatever ends it, the window is idle afterwards; a cycle's error then passes on to the caller.
void runRefresh(SearchWindow& window);

} // namespace ombrix::discovery
